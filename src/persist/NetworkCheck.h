#pragma once

#include "persist/SaveData.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace bv {

class SceneObject;

// Holds the game until the device is online and the remote data is in the save record, then
// releases it by activating the game-manager object. Switched off, it releases the game at once.
class NetworkCheck : public Behaviour {
 public:
  explicit NetworkCheck(bool activateNetworkChecker = true) : ActivateNetworkChecker(activateNetworkChecker) {}

  // Set on a first launch; the play flow shows the game manual once at the next run start.
  static bool showGameManualOnStartup;

  float checkStartupInterval = 1.0f;
  float checkInterval = 1.0f;
  bool checkingNormalConnection = false;
  bool isConnectedStart = false;
  SaveData saveData;
  Ref<SceneObject> gameManager;
  Ref<SceneObject> WebReader;

  // Releases the game.
  void ConnectionSucess();

 protected:
  void OnCreate() override;

 private:
  bool ActivateNetworkChecker;
};

}  // namespace bv
