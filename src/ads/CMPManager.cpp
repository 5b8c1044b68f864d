/*
 * Stands between the ads settings and the start of the ad SDK. InitializeCMP checks the settings,
 * registers seven handlers and starts the consent SDK; a load or an error then leads through
 * StartAds to AdSdkInitializer, and a vendor consent leads to SaveTCString. The handler ids and
 * registered_ tie InitializeCMP to OnDisable, which undoes the registration.
 */
#include "ads/CMPManager.h"

#include "ads/AdSdkInitializer.h"
#include "platform/config/Settings.h"
#include "platform/consent/ConsentSdk.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/log/Log.h"
#include "platform/storage/Preferences.h"

namespace bv {

Ref<CMPManager> CMPManager::instance;

static StaticReset resetStatics([] { CMPManager::instance = nullptr; });

void CMPManager::InitializeCMP() {
  const Settings& settings = Settings::Current();
  // On this path no handler is added and the consent SDK is not started, so the call leads to no
  // StartAds.
  if (!settings.advertisingAllowed) {
    log::Error("CMPManager : advertising is off because a setting is out of form (see the error above)");
    return;
  }
  ConsentSdk& sdk = ConsentSdk::Current();
  sdk.SetLogLevel(ConsentSdk::LogLevel::Debug);
  OnDisable();  // a second start replaces the handlers rather than doubling them
  handlers_[0] = sdk.OnCMPDidLoad.Add(*this, [this](const CmpPingResult& r) { OnCMPDidLoad(r); });
  handlers_[1] = sdk.OnCMPDidError.Add(*this, [this](const std::string& e) { OnCMPDidError(e); });
  handlers_[2] = sdk.OnCMPDidShow.Add(*this, [this](const CmpPingResult& r) { OnCMPDidShow(r); });
  handlers_[3] = sdk.OnCMPDidReceiveAdditionalConsent.Add(*this, [this](const std::string& d) { OnCMPDidReceiveAdditionalConsent(d); });
  handlers_[4] = sdk.OnCMPDidReceiveCCPAConsent.Add(*this, [this](const std::string& c) { OnCMPDidReceiveCCPAConsent(c); });
  handlers_[5] = sdk.OnCMPDidReceiveIABVendorConsent.Add(*this, [this](const TcData& d) { OnCMPDidReceiveIABVendorConsent(d); });
  handlers_[6] = sdk.OnCMPDidReceiveNonIABVendorConsent.Add(*this, [this](const std::string& d) { OnCMPDidReceiveNonIABVendorConsent(d); });
  registered_ = true;
  // Started last, so an answer delivered during Start already finds its handlers.
  sdk.Start(settings.consentPublisherCode, false);
}

void CMPManager::OnDisable() {
  // Without a registration the ids are still 0 or already removed, so none may be passed to
  // Remove; the first InitializeCMP relies on this.
  if (!registered_) return;
  registered_ = false;
  ConsentSdk& sdk = ConsentSdk::Current();
  // Each id belongs to the event that issued it, so the indexes here must match those in
  // InitializeCMP.
  sdk.OnCMPDidLoad.Remove(handlers_[0]);
  sdk.OnCMPDidError.Remove(handlers_[1]);
  sdk.OnCMPDidShow.Remove(handlers_[2]);
  sdk.OnCMPDidReceiveAdditionalConsent.Remove(handlers_[3]);
  sdk.OnCMPDidReceiveCCPAConsent.Remove(handlers_[4]);
  sdk.OnCMPDidReceiveIABVendorConsent.Remove(handlers_[5]);
  sdk.OnCMPDidReceiveNonIABVendorConsent.Remove(handlers_[6]);
}

void CMPManager::StartAds() {
  if (auto* init = ComponentOf<AdSdkInitializer>(adSdkInitialize)) init->InitializeAdSdk();
  else log::Error("CMPManager : no AdSdkInitializer on the ad object; advertising does not start");
}

void CMPManager::OnCMPDidLoad(const CmpPingResult&) {
  log::Info("CMP Loaded!");
  StartAds();
}

void CMPManager::OnCMPDidError(const std::string& error) {
  log::Error("CMP Error: " + error);
  // An error leads to the ads just as a load does, so a failing consent SDK does not hold
  // advertising back.
  StartAds();
}

void CMPManager::OnCMPDidReceiveIABVendorConsent(const TcData&) { SaveTCString(); }

void CMPManager::OnCMPDidShow(const CmpPingResult&) {}
void CMPManager::OnCMPDidReceiveAdditionalConsent(const std::string&) {}
void CMPManager::OnCMPDidReceiveCCPAConsent(const std::string&) {}
void CMPManager::OnCMPDidReceiveNonIABVendorConsent(const std::string&) {}

void CMPManager::SaveTCString() {
  std::string tc = ConsentSdk::Current().GetTCString();
  // An empty string leaves the previously stored one in place, and ConsentStatusText goes on
  // describing that one.
  if (!tc.empty()) {
    storage::Preferences::SetString("IABTCF_TCString", tc);
    storage::Preferences::Save();
  }
  log::Info("TCSTRING : " + tc);
}

void CMPManager::ForceDisplayUI() { ConsentSdk::Current().ForceDisplayUI(); }

std::string CMPManager::GetTCString() { return ConsentSdk::Current().GetTCString(); }

void CMPManager::ShowCCPA() { ConsentSdk::Current().ShowCCPA(); }

}  // namespace bv
