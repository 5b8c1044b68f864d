#include "platform/net/RedactedUrl.h"

#include <gtest/gtest.h>

namespace bv::net {
namespace {

TEST(RedactedUrl, CredentialsBeforeTheHostAreHiddenAndNothingElseChanges) {
  const struct {
    const char* url;
    const char* written;
  } cases[] = {
      {"http://user:secret@example.org/Brimvale/Brimvale.json", "http://***@example.org/Brimvale/Brimvale.json"},
      {"https://user@example.org:8443/a?b=c", "https://***@example.org:8443/a?b=c"},
      {"http://user:p@ss@example.org", "http://***@example.org"},  // an '@' in the password
      {"http://user:secret@example.org?q#f", "http://***@example.org?q#f"},
      {"file://user:secret@/srv/remote", "file://***@/srv/remote"},
      {"http://example.org/users/@me?to=a@b#c@d", "http://example.org/users/@me?to=a@b#c@d"},  // no credentials
      {"file:///srv/brimvale/remote/Brimvale/Brimvale.json", "file:///srv/brimvale/remote/Brimvale/Brimvale.json"},
      {"not a url @ all", "not a url @ all"},
  };
  for (const auto& c : cases) EXPECT_EQ(RedactedUrl(c.url), c.written) << c.url;
}

}  // namespace
}  // namespace bv::net
