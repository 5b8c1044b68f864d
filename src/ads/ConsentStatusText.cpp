#include "ads/ConsentStatusText.h"

#include "platform/consent/TcString.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/TextLabel.h"

namespace bv {

std::string ConsentStatusText::Describe(const std::string& tcString) {
  if (tcString.empty()) return "Ads: no privacy choice yet";
  auto core = tcf::Decode(tcString, nullptr);
  if (!core) return "Ads: the privacy choice cannot be read";
  int consented = 0;
  for (int p = 1; p <= 10; ++p) consented += core->PurposeConsent(p);
  if (consented == 10) return "Ads: personalised (you accepted all)";
  if (consented == 0) return "Ads: not personalised (you rejected all)";
  return "Ads: partly personalised (" + std::to_string(consented) + " of 10 purposes)";
}

// Checked every frame while the screen shows, so a new choice made over it shows at once.
void ConsentStatusText::OnFrame() {
  std::string tc = storage::Preferences::GetString("IABTCF_TCString").value_or("");
  if (tc == shownFor_) return;
  shownFor_ = tc;
  if (TextLabel* l = label.get()) l->SetText(Describe(tc));
}

}  // namespace bv
