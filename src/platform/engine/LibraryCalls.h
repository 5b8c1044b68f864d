#pragma once

#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace bv {

// Loads the shared library `file` and fills a table of its calls by name, for a library opened at
// its first use rather than linked, when mapping it (with all it pulls in) would cost every start
// that never needs it. `bindAll(bind)` names the calls, `bind(call, "name")` each. False with the
// reason in `failure` (the library is `shown` there) when the library or a call is missing.
template <typename BindAll>
bool LoadLibraryCalls(const char* file, const char* shown, std::string& failure, BindAll bindAll) {
  void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    failure = std::string("cannot load ") + shown + ": " + ::dlerror();
    return false;
  }
  auto bind = [&](auto& call, const char* name) {
    call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(::dlsym(library, name));
    if (!call && failure.empty()) failure = std::string(shown) + " has no " + name;
  };
  bindAll(bind);
  return failure.empty();
}

}  // namespace bv
