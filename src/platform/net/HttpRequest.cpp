// The end of a request, the same for the native client (HttpClient.cpp) and the browser's
// (HttpClientWeb.cpp).
#include "platform/log/TraceEvents.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RedactedUrl.h"

namespace bv::net {

void HttpRequest::MarkDone() {
  succeeded_ = error_.empty();
  done_ = true;
  trace::Emit({{"http", "done"}, {"url", RedactedUrl(url_)}, {"ok", succeeded_}, {"status", status_}});
}

}  // namespace bv::net
