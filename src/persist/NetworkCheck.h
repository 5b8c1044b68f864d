#pragma once

#include "persist/SaveData.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace bv {

class SceneObject;

// Holds the game until the device is online and the remote event data is in the save record,
// then releases it by activating the game-manager object; sends the game back to its start (a
// scene reload) when the network goes later. Each successful start-up check also fetches the
// remote documents and starts the app-services and attribution SDKs. All timers run on unscaled
// time, so a paused game does not stop the checks. Switched off, it releases the game at once
// and does nothing else.
class NetworkCheck : public Behaviour {
 public:
  NetworkCheck();

  // Set on a first launch; the play flow shows the game manual once at the next run start.
  static bool showGameManualOnStartup;

  float checkStartupInterval = 1.0f;  // seconds between start-up retries while offline
  float checkInterval = 1.0f;         // seconds between reachability checks once online
  bool checkingNormalConnection = false;
  bool isConnectedStart = false;
  float checkStartupTimer = 0;
  float checkTimer = 0;
  bool normalCheckFailed = false;
  SaveData saveData;
  Ref<SceneObject> gameManager;
  Ref<SceneObject> WebReader;  // carries the remote configuration reader

  // Before creation only (the scene, or a test that runs without the check).
  void SetActivateNetworkChecker(bool on) { ActivateNetworkChecker = on; }

  void StartUpCheck();
  // Holds the game, one save-file read per frame, until the event data is saved.
  void WaitTillSaveDataRecievesJsonData();
  void ConnectToAppServices();
  void AttributionConnect();
  void ConnectionSucess();
  void ConnectionFailed();

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  void CheckNetworkStatus();

  bool ActivateNetworkChecker = true;
};

}  // namespace bv
