// Web links: which addresses get "http://" in front, and what reaches the system's opener.
#include "game/shell/web_address.h"

#include <gtest/gtest.h>

#include "host/testing_sound.h"

namespace {

TEST(WebAddressTest, SchemeIsAddedOnlyWhenMissing) {
  struct Case {
    const char* text;
    const char* opened;
  };
  const Case cases[] = {
      {"www.example.org", "http://www.example.org"},
      {"http://example.org/a", "http://example.org/a"},
      {"HTTP://example.org", "http://HTTP://example.org"},
      {"https://example.org", "https://example.org"},
      {"HttpS://example.org", "http://HttpS://example.org"},
      {"MAILTO:someone@example.org", "http://MAILTO:someone@example.org"},
      {"mailto:someone@example.org", "mailto:someone@example.org"},
      {"http:/example.org", "http://http:/example.org"},
      {"ftp://example.org", "http://ftp://example.org"},
      {"", "http://"},
  };
  for (const Case& c : cases) EXPECT_EQ(WebAddressToOpen(c.text), c.opened) << c.text;
}

TEST(WebAddressTest, AddressReachesTheOpenerWhole) {
  HostTestCaptureAddresses(true);
  HostTestClearOpenedAddresses();
  OpenWebAddress("example.org/a b;c&d");
  OpenWebAddress("https://example.org");
  EXPECT_EQ(HostTestOpenedAddresses(),
            (std::vector<std::string>{"http://example.org/a b;c&d", "https://example.org"}));
  HostTestClearOpenedAddresses();
}

}  // namespace
