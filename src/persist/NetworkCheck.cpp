/*
 * Gates the game behind a reachability test and a wait for saved event data. OnCreate runs the
 * start-up check and OnFrame repeats it until it succeeds; success starts the downloads, the SDKs
 * and a routine that activates gameManager once the data is there. From then on OnFrame polls
 * reachability and reloads the scene after a loss. The save file is the hand-over point: the web
 * reader writes it and the routine here reads it.
 */
#include "persist/NetworkCheck.h"

#include "attribution/AttributionEventDetector.h"
#include "persist/NewJSONReader.h"
#include "persist/SaveSystem.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/AppServices.h"
#include "platform/sdk/AttributionSdk.h"
#include "progress/PowerupManager.h"

namespace bv {

bool NetworkCheck::showGameManualOnStartup = false;

static StaticReset resetStatics([] { NetworkCheck::showGameManualOnStartup = false; });

NetworkCheck::NetworkCheck() : Behaviour(kFrame) {}

void NetworkCheck::OnCreate() {
  checkStartupTimer = checkStartupInterval;
  checkTimer = checkInterval;
  if (ActivateNetworkChecker)
    StartUpCheck();
  else
    ConnectionSucess();
}

void NetworkCheck::OnFrame() {
  if (!ActivateNetworkChecker) return;
  const float dt = world().time().unscaledDeltaTime;
  if (!isConnectedStart) {
    checkStartupTimer -= dt;
    if (checkStartupTimer <= 0) {
      checkStartupTimer = checkStartupInterval;
      StartUpCheck();
    }
  }
  // Set by the first successful start-up check, so a loss is noticed even while the event data is
  // still awaited.
  if (!checkingNormalConnection) return;
  // The flag stems from a check on an earlier frame, as the check itself runs further down.
  if (normalCheckFailed) ConnectionFailed();  // the reload comes at the end of this frame
  checkTimer -= dt;
  if (checkTimer <= 0) {
    CheckNetworkStatus();
    checkTimer = checkInterval;
  }
}

void NetworkCheck::StartUpCheck() {
  if (!net::IsReachable()) {
    isConnectedStart = false;
    // Takes effect at the next timer reset, since both callers have already loaded the timer when
    // they get here.
    checkStartupInterval = 1;
    return;
  }
  checkingNormalConnection = true;
  isConnectedStart = true;
  saveData = SaveSystem::Load();
  if (auto* reader = ComponentOf<NewJSONReader>(WebReader)) {
    if (!saveData.eventData) reader->WebGet();
    reader->ADSWebGet();
  }
  ConnectToAppServices();
  AttributionConnect();
  WaitTillSaveDataRecievesJsonData();
}

void NetworkCheck::WaitTillSaveDataRecievesJsonData() {
  saveData = SaveSystem::Load();
  StartRoutine([this] {
    if (saveData.eventData) {
      log::Info("NetworkCheck : JSON DATA IS SUCCEFULLY IN OUR SAVE DATA");
      if (saveData.firstGameLaunch) {
        // Cleared and saved before the release, so that later launches do not ask for the manual
        // again.
        saveData.firstGameLaunch = false;
        SaveSystem::Save(saveData);
        showGameManualOnStartup = true;
      }
      ConnectionSucess();
      return false;
    }
    // Read from the file again because the reader stores the event data through its own SaveData
    // copy.
    saveData = SaveSystem::Load();
    log::Info("NetworkCheck : eventData = null");
    return true;
  });
}

void NetworkCheck::CheckNetworkStatus() {
  if (net::IsReachable()) {
    normalCheckFailed = false;
  } else {
    checkInterval = 1;
    normalCheckFailed = true;
  }
}

void NetworkCheck::ConnectToAppServices() {
  // The completion runs on the SDK's worker thread: it touches only the SDK and the log.
  sdk::AppServices::CheckAndFixDependenciesAsync([](const std::string& status) {
    if (status == sdk::AppServices::kAvailable)
      (void)sdk::AppServices::DefaultInstance();
    else
      log::Error("NetworkCheck : Could not resolve all app services dependencies: " + status);
    sdk::AppServices::CheckAndFixDependenciesAsync({});
  });
}

void NetworkCheck::AttributionConnect() {
  const std::optional<std::string> key = AttributionEventDetector::ApiKey();
  if (!key) return;  // the setting is out of form: attribution stays off, as reported at load
  sdk::AttributionSdk& attribution = sdk::AttributionSdk::GetInstance(*key);
  attribution.SetAppStoreType(sdk::AttributionSdk::StoreType::AndroidStore);
  attribution.SubscribeToAdRevenue();
  attribution.Connect();
}

void NetworkCheck::ConnectionSucess() {
  SetActive(gameManager, true);
  isConnectedStart = true;
}

void NetworkCheck::ConnectionFailed() {
  // Static members outlive a scene load, so the run's power-ups and height are cleared by hand.
  PowerupManager::cheeseJetActive = false;
  PowerupManager::shieldActive = false;
  PowerupManager::wrenchActive = false;
  PowerupManager::invulnerabilityActive = false;
  PowerupManager::levelHeight = 0;
  world().LoadScene();
}

}  // namespace bv
