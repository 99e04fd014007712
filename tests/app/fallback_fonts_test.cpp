// The table window on a desktop without the fonts its face names map to:
// its own process, so that the font configuration is the test's from the
// first font on.
#include <stdlib.h>

#include "table_test_support.h"
#include "temp_font_config.h"

namespace app_test {
namespace {

class TableWindowWithCoreFontsOnly : public TableTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fonts_.Ok()) << "fonts-dejavu-core is not installed";
    ::setenv("FONTCONFIG_FILE", fonts_.File().c_str(), 1);
    TableTest::SetUp();
  }

  spinora::testing::TempFontConfig fonts_{spinora::testing::CoreDejaVuFonts()};
};

TEST_F(TableWindowWithCoreFontsOnly, IsLaidOutAsDesigned) {
  Run({[&] { ExpectDesignedLayout(); }});
}

}  // namespace
}  // namespace app_test
