// The drawing layer's cost on the table window's work: a whole 620 x 190
// frame (the 24-bit picture blitted, then 37 button faces filled and
// captioned the way the number buttons do it), one caption on its own, the
// message line's bold text laid over the picture, and a plain copy of the
// frame's bytes for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "program_resources.h"
#include "windows.h"

namespace {

constexpr int kWidth = 620;
constexpr int kHeight = 190;

// The faces of the table: 0 alone, then twelve columns of three.
std::vector<RECT> Faces() {
  std::vector<RECT> faces{{129, 54, 165, 78}};
  const int columns[] = {167, 204, 242, 279, 317, 354, 392, 429, 467, 504, 542, 579};
  const int rows[] = {80, 54, 28};  // n mod 3 = 1, 2, 0
  for (int n = 1; n <= 36; ++n) {
    const int x = columns[(n - 1) / 3];
    const int y = rows[(n - 1) % 3];
    faces.push_back({x, y, x + 36, y + 24});
  }
  return faces;
}

class Table {
 public:
  Table() {
    screen_ = CreateCompatibleDC(nullptr);
    frame_ = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    oldFrame_ = SelectObject(screen_, frame_);
    picture_ = LoadBitmapW(spinora::InstallProgramResources(), MAKEINTRESOURCEW(130));
    pictureDc_ = CreateCompatibleDC(screen_);
    oldPicture_ = SelectObject(pictureDc_, picture_);
    LOGFONTW log{};
    log.lfHeight = 30;
    std::wcscpy(log.lfFaceName, L"Times New Roman");
    font_ = CreateFontIndirectW(&log);
    oldFont_ = SelectObject(screen_, font_);
    face_ = CreateSolidBrush(RGB(77, 77, 77));
    faces_ = Faces();
  }
  ~Table() {
    SelectObject(screen_, oldFont_);
    SelectObject(screen_, oldFrame_);
    SelectObject(pictureDc_, oldPicture_);
    DeleteObject(face_);
    DeleteObject(font_);
    DeleteObject(picture_);
    DeleteObject(frame_);
    DeleteDC(pictureDc_);
    DeleteDC(screen_);
  }

  bool Ready() const { return picture_ && font_ && frame_; }

  // The caption step of a number button: measure, centre, draw.
  void Caption(const RECT& face, const wchar_t* text) {
    RECT r = face;
    DrawTextW(screen_, text, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    OffsetRect(&r, ((face.right - face.left) - (r.right - r.left)) / 2,
               ((face.bottom - face.top) - (r.bottom - r.top)) / 2);
    SetBkMode(screen_, TRANSPARENT);
    SetTextColor(screen_, RGB(255, 255, 255));
    DrawTextW(screen_, text, -1, &r, DT_WORDBREAK | DT_CENTER);
  }

  void Frame() {
    BitBlt(screen_, 0, 0, 619, kHeight, pictureDc_, 0, 0, SRCCOPY);
    for (std::size_t n = 0; n < faces_.size(); ++n) {
      FillRect(screen_, &faces_[n], face_);
      Caption(faces_[n], kCaptions[n]);
    }
  }

  HDC Dc() const { return screen_; }

 private:
  static constexpr const wchar_t* kCaptions[] = {
      L"0",  L"1",  L"2",  L"3",  L"4",  L"5",  L"6",  L"7",  L"8",  L"9",  L"10", L"11", L"12",
      L"13", L"14", L"15", L"16", L"17", L"18", L"19", L"20", L"21", L"22", L"23", L"24", L"25",
      L"26", L"27", L"28", L"29", L"30", L"31", L"32", L"33", L"34", L"35", L"36"};

  HDC screen_ = nullptr;
  HBITMAP frame_ = nullptr;
  HGDIOBJ oldFrame_ = nullptr;
  HBITMAP picture_ = nullptr;
  HDC pictureDc_ = nullptr;
  HGDIOBJ oldPicture_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ oldFont_ = nullptr;
  HBRUSH face_ = nullptr;
  std::vector<RECT> faces_;
};

void TableFrame(benchmark::State& state) {
  Table table;
  if (!table.Ready()) {
    state.SkipWithError("the picture or the font could not be had");
    return;
  }
  table.Frame();  // warm-up: fonts realised, glyphs rendered
  for (auto _ : state) {
    table.Frame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(TableFrame)->Unit(benchmark::kMicrosecond);

void TwoDigitCaption(benchmark::State& state) {
  Table table;
  if (!table.Ready()) {
    state.SkipWithError("the picture or the font could not be had");
    return;
  }
  const RECT face{167, 28, 203, 52};
  table.Caption(face, L"36");
  for (auto _ : state) {
    RECT r = face;
    benchmark::DoNotOptimize(DrawTextW(table.Dc(), L"36", -1, &r, DT_WORDBREAK | DT_CENTER));
  }
}
BENCHMARK(TwoDigitCaption)->Unit(benchmark::kMicrosecond);

// The message line: 35-pixel bold text drawn without a background, left
// aligned and word-wrapped in its 480 x 39 box, as the label paints it.
void MessageLine(benchmark::State& state) {
  Table table;
  LOGFONTW log{};
  log.lfHeight = 35;
  log.lfWeight = FW_BOLD;
  std::wcscpy(log.lfFaceName, L"Bernard MT Condensed");
  const HFONT bold = CreateFontIndirectW(&log);
  if (!table.Ready() || !bold) {
    state.SkipWithError("the picture or the font could not be had");
    return;
  }
  const HGDIOBJ old = SelectObject(table.Dc(), bold);
  SetBkMode(table.Dc(), TRANSPARENT);
  SetTextColor(table.Dc(), RGB(0, 0x5A, 0));
  const RECT box{132, 114, 612, 153};
  const auto draw = [&] {
    RECT r = box;
    return DrawTextW(table.Dc(), L"Setze auf die Zahl 17", -1, &r, DT_EXPANDTABS | DT_WORDBREAK);
  };
  draw();
  for (auto _ : state) benchmark::DoNotOptimize(draw());
  SelectObject(table.Dc(), old);
  DeleteObject(bold);
}
BENCHMARK(MessageLine)->Unit(benchmark::kMicrosecond);

void FrameMemcpy(benchmark::State& state) {
  std::vector<std::uint32_t> from(kWidth * kHeight, 0x00404040), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
