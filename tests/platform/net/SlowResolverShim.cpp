// A getaddrinfo that takes 20 s to fail for one name, as a dead DNS server does, and hands every
// other name to the system's. tests/CMakeLists.txt builds it as a library of its own and preloads
// it only into the slow-lookup tests of HttpClientTest.cpp.
#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

#include <cstring>

extern "C" {

// The name that hangs. The tests look this symbol up to know that the shim is loaded.
extern const char brimvale_slow_name[];
const char brimvale_slow_name[] = "slow-lookup.invalid";

int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
  if (node != nullptr && std::strcmp(node, brimvale_slow_name) == 0) {
    ::sleep(20);
    return EAI_AGAIN;
  }
  using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "getaddrinfo"));
  return real(node, service, hints, result);
}

}  // extern "C"
