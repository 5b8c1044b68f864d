#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

#include <string>

namespace bv {

class SceneObject;
struct CmpPingResult;
struct TcData;

// The consent flow in front of advertising: the ad SDK starts only once the consent SDK has
// answered, with a load or with an error. Keeps the TC string in the preferences store.
class CMPManager : public Behaviour {
 public:
  static CMPManager* Instance() { return instance.get(); }
  static Ref<CMPManager> instance;

  // The ad object that carries AdSdkInitializer.
  Ref<SceneObject> adSdkInitialize;

  // Starts the consent flow (called when the ads document has been applied).
  void InitializeCMP();
  // Stores the consent SDK's current TC string under "IABTCF_TCString", on disk at once.
  void SaveTCString();
  void ForceDisplayUI();
  std::string GetTCString();
  void ShowCCPA();

  void OnCMPDidLoad(const CmpPingResult& result);
  void OnCMPDidError(const std::string& error);
  void OnCMPDidShow(const CmpPingResult& result);
  void OnCMPDidReceiveAdditionalConsent(const std::string& data);
  void OnCMPDidReceiveCCPAConsent(const std::string& ccpa);
  void OnCMPDidReceiveIABVendorConsent(const TcData& data);
  void OnCMPDidReceiveNonIABVendorConsent(const std::string& data);

 protected:
  void OnCreate() override { instance = this; }
  // Unregisters what InitializeCMP registered (also when the scene is torn down).
  void OnDisable() override;

 private:
  void StartAds();

  int handlers_[7] = {};
  bool registered_ = false;
};

}  // namespace bv
