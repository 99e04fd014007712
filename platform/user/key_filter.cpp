/*
 * Holds one borrowed filter pointer; while it is null, no key is consumed.
 */
#include "user/key_filter.h"

namespace plat::user {

namespace {

KeyFilter* g_filter = nullptr;

}  // namespace

void SetKeyFilter(KeyFilter* filter) { g_filter = filter; }

bool KeyConsumed(const host::Event& key) { return g_filter && g_filter->Consumes(key); }

}  // namespace plat::user
