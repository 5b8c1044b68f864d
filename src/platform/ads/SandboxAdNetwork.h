#pragma once

#include "platform/ads/AdSdk.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace bv {

// The ad network of the desktop and of headless runs: real behaviour with test ads. Each load
// completes after a latency of real time and is filled by a fill rate; a unit the sandbox does
// not serve (empty, or not starting with "test-") fails to load. A banner is a strip in the
// colour the game set; an interstitial or rewarded ad covers the screen with a countdown, then
// offers a close button. A rewarded ad grants its reward only when its countdown ran out before
// it was closed. Every call and notification is traced as {"ad": OP, "kind": ..., "unit": ...}.
class SandboxAdNetwork : public AdSdk {
 public:
  enum class Kind { Banner, Interstitial, Rewarded };
  struct Options {
    double latency = 0.5;          // seconds of real time until a load completes
    double fillRate = 1.0;         // the chance that a load of a served unit succeeds
    double adLength = 5.0;         // interstitial countdown, seconds
    double rewardedLength = 5.0;   // rewarded countdown, seconds
  };
  // The full-screen ad on show.
  struct ShownAd {
    Kind kind;
    std::string unit;
    double remaining;  // seconds of countdown left; the close button shows at 0
    bool closable() const { return remaining <= 0; }
  };
  struct Banner {
    bool loading = false;
    bool loaded = false;
    double remaining = 0;
    Color background{0, 0, 0, 1};
    std::map<std::string, std::string> extras;
  };

  static SandboxAdNetwork& Shared();

  void SetSdkKey(const std::string& key) override;
  void SetUserId(const std::string& userId) override;
  void InitializeSdk() override;
  void CreateBanner(const std::string& unit, BannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& unit, Color color) override;
  void SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value) override;
  void ShowBanner(const std::string& unit) override;
  void LoadInterstitial(const std::string& unit) override;
  bool IsInterstitialReady(const std::string& unit) override;
  void ShowInterstitial(const std::string& unit) override;
  void LoadRewardedAd(const std::string& unit) override;
  bool IsRewardedAdReady(const std::string& unit) override;
  void ShowRewardedAd(const std::string& unit) override;

  // --- driven by scripts, the window and tests
  Options& options() { return options_; }
  void SetFailDisplay(bool fail) { failDisplay_ = fail; }
  // Delivers the initialised notification again (the SDK re-initialised itself).
  void Reinitialize();
  const std::optional<ShownAd>& shownAd() const { return shown_; }
  // The ad runs to its end (reward if rewarded), then is closed. False when none is shown.
  bool Watch();
  // The ad is closed now: a rewarded ad whose countdown has not run out grants nothing.
  bool Close();
  // Hears each Watch and Close of a shown ad as it happens (`watched` for Watch), so a session
  // recording can write it down. One listener at a time; empty clears.
  void SetCloseListener(std::function<void(bool watched)> listener) { closeListener_ = std::move(listener); }
  // The banner on show, loaded; null when none.
  const Banner* visibleBanner(std::string* unit = nullptr) const;

  // Advances loads and the countdown by real seconds, then delivers the queued notifications.
  void Pump(double realSeconds);
  void Reset();

 private:
  struct Load {
    enum State { Idle, Loading, Ready } state = Idle;
    double remaining = 0;
  };

  SandboxAdNetwork();
  static const char* Name(Kind kind);
  void Trace(const char* op, Kind kind, const std::string& unit);
  void TraceSdk(const char* op);
  void Queue(std::function<void()> notify) { queue_.Queue(std::move(notify)); }
  bool Filled(const std::string& unit);
  void StartLoad(Kind kind, const std::string& unit);
  void FinishLoad(Kind kind, const std::string& unit);
  void FinishBanner(const std::string& unit, Banner& banner);
  void Show(Kind kind, const std::string& unit);
  bool CloseShown(bool watched);
  std::map<std::string, Load>& loads(Kind kind) { return kind == Kind::Interstitial ? inters_ : rewardeds_; }
  AdInfo Info(const std::string& unit) const { return AdInfo{unit, "Sandbox", 0.001}; }

  Options options_;
  bool failDisplay_ = false;
  bool initialized_ = false;
  std::optional<double> initializing_;
  std::map<std::string, Banner> banners_;
  std::string bannerShown_;
  std::map<std::string, Load> inters_, rewardeds_;
  std::optional<ShownAd> shown_;
  NotificationQueue queue_;
  std::mt19937_64 fill_{20261223};
  std::function<void(bool watched)> closeListener_;
};

}  // namespace bv
