#include "persist/NetworkCheck.h"

#include "persist/NewJSONReader.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/log/Log.h"

namespace bv {

bool NetworkCheck::showGameManualOnStartup = false;

static StaticReset resetStatics([] { NetworkCheck::showGameManualOnStartup = false; });

void NetworkCheck::OnCreate() {
  if (!ActivateNetworkChecker) {
    // Offline builds still apply the shipped ads document, which starts the advertising chain.
    if (auto* reader = ComponentOf<NewJSONReader>(WebReader)) reader->ADSWebGet();
    ConnectionSucess();
    return;
  }
  // The online start-up check needs the reachability and remote-configuration layers, which
  // this build does not have; the game stays held rather than starting without its data.
  log::Error("NetworkCheck: the start-up network check is not available in this build; the game stays held");
}

void NetworkCheck::ConnectionSucess() {
  if (auto* gm = gameManager.get()) gm->SetActive(true);
  isConnectedStart = true;
}

}  // namespace bv
