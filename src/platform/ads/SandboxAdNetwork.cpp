/*
 * Simulates an ad network on frame time: calls only change state and trace, and Pump moves that
 * state forward. A finished load, show or close queues its notification, which the end of a Pump
 * delivers, so a game handler is not run from inside the call that caused it. Banners live in one
 * map by unit, interstitials and rewarded ads in two others, and shown_ holds the single
 * full-screen ad. AdSdk::Current hands this network out while nothing is installed.
 */
#include "platform/ads/SandboxAdNetwork.h"

#include "platform/engine/FramePump.h"
#include "platform/engine/StaticReset.h"
#include "platform/log/TraceEvents.h"

namespace bv {
namespace {

constexpr int kNoFill = 204;
// A load gives this code instead of kNoFill when Served refuses the unit, whatever the fill rate.
constexpr int kUnknownUnit = -5603;  // the unit is not one the sandbox serves
// Show uses this both for an ad that is not loaded and for one asked for while another is on
// screen.
constexpr int kNotReady = -24;

// Returned by reference, so Install writes the same slot that Current reads.
AdSdk*& installed() {
  static AdSdk* sdk = nullptr;
  return sdk;
}

// rfind with position 0 matches only at the start: "test-a" is served, "my-test-a" and an empty
// unit are not.
bool Served(const std::string& unit) { return unit.rfind("test-", 0) == 0; }

StaticReset resetStatics([] { SandboxAdNetwork::Shared().Reset(); });

}  // namespace

AdSdk& AdSdk::Current() {
  AdSdk* sdk = installed();
  return sdk ? *sdk : SandboxAdNetwork::Shared();
}

// Only the pointer is kept and nothing is deleted, so the SDK must outlive its use. Handlers
// belong to the SDK object they were added to and do not move to the new one.
void AdSdk::Install(AdSdk* sdk) { installed() = sdk; }

SandboxAdNetwork& SandboxAdNetwork::Shared() {
  static SandboxAdNetwork* network = new SandboxAdNetwork();  // lives for the process, like a phone SDK
  return *network;
}

// The callback keeps a bare this, which stays valid because Shared, the only creator, never
// deletes the network.
SandboxAdNetwork::SandboxAdNetwork() {
  FramePump::Add([this](double realSeconds) { Pump(realSeconds); });
}

// Notifications still queued are dropped unheard, and reseeding makes the fill draws repeat from
// the start. Handlers already added to the events are left in place.
void SandboxAdNetwork::Reset() {
  options_ = Options{};
  failDisplay_ = false;
  initialized_ = false;
  initializing_.reset();
  banners_.clear();
  bannerShown_.clear();
  inters_.clear();
  rewardeds_.clear();
  shown_.reset();
  queue_.Clear();
  fill_.seed(20261223);
  closeListener_ = {};
}

const char* SandboxAdNetwork::Name(Kind kind) {
  switch (kind) {
    case Kind::Banner: return "banner";
    case Kind::Interstitial: return "interstitial";
    case Kind::Rewarded: return "rewarded";
  }
  return "";
}

void SandboxAdNetwork::Trace(const char* op, Kind kind, const std::string& unit) {
  trace::Emit({{"ad", op}, {"kind", Name(kind)}, {"unit", unit}});
}

void SandboxAdNetwork::TraceSdk(const char* op) { trace::Emit({{"ad", op}}); }

// ---------------------------------------------------------------- the SDK

// The key is never traced or logged: it is the publisher's secret.
void SandboxAdNetwork::SetSdkKey(const std::string&) { TraceSdk("setKey"); }

void SandboxAdNetwork::SetUserId(const std::string&) { TraceSdk("setUserId"); }

void SandboxAdNetwork::InitializeSdk() {
  TraceSdk("init");
  // A repeat call neither restarts a running latency nor announces a finished start again;
  // Reinitialize does the latter.
  if (!initialized_ && !initializing_) initializing_ = options_.latency;
}

void SandboxAdNetwork::Reinitialize() {
  if (!initialized_) return;
  Queue([this] {
    TraceSdk("initialized");
    OnSdkInitializedEvent.Deliver(SdkConfiguration{});
  });
}

bool SandboxAdNetwork::Filled(const std::string& unit) {
  if (!Served(unit)) return false;
  // A rate of 1 or more, or 0 or less, takes no draw and leaves the generator where it was. In
  // between, a rate of 0.25 fills on a draw of 0.1 and fails on 0.6.
  if (options_.fillRate >= 1) return true;
  if (options_.fillRate <= 0) return false;
  return std::uniform_real_distribution<double>(0, 1)(fill_) < options_.fillRate;
}

// ---------------------------------------------------------------- banners

void SandboxAdNetwork::CreateBanner(const std::string& unit, BannerPosition) {
  Trace("create", Kind::Banner, unit);
  // An existing entry is reused: its colour and extras survive, but it counts as not loaded until
  // the new latency has passed.
  Banner& b = banners_[unit];
  b.loading = true;
  b.loaded = false;
  b.remaining = options_.latency;
}

void SandboxAdNetwork::SetBannerBackgroundColor(const std::string& unit, Color color) {
  Trace("setColor", Kind::Banner, unit);
  // May create the entry before CreateBanner does. Both load flags are then false, so ShowBanner
  // still starts a load and the colour is kept.
  banners_[unit].background = color;
}

void SandboxAdNetwork::SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value) {
  Trace("setParameter", Kind::Banner, unit);
  banners_[unit].extras[key] = value;
}

// Showing a unit that has no banner yet creates it at the bottom centre first, and showing one
// whose load failed loads it again, so rotating through the units keeps trying each of them.
void SandboxAdNetwork::ShowBanner(const std::string& unit) {
  Trace("show", Kind::Banner, unit);
  auto it = banners_.find(unit);
  if (it == banners_.end() || (!it->second.loading && !it->second.loaded)) CreateBanner(unit, BannerPosition::BottomCenter);
  // Set even while the load is running; visibleBanner gives null until it succeeds. One name is
  // held, so showing a unit replaces the one before.
  bannerShown_ = unit;
}

// The unit is written only when a banner is returned; otherwise the caller's string is left as it
// was.
const SandboxAdNetwork::Banner* SandboxAdNetwork::visibleBanner(std::string* unit) const {
  auto it = banners_.find(bannerShown_);
  if (it == banners_.end() || !it->second.loaded) return nullptr;
  if (unit) *unit = bannerShown_;
  return &it->second;
}

void SandboxAdNetwork::FinishBanner(const std::string& unit, Banner& b) {
  b.loading = false;
  b.loaded = Filled(unit);
  if (b.loaded) {
    // The unit is captured by copy because the callback runs later, from the queue.
    Queue([this, unit] {
      Trace("loaded", Kind::Banner, unit);
      OnBannerAdLoadedEvent.Deliver(unit, Info(unit));
    });
  } else {
    AdErrorInfo error = Served(unit) ? AdErrorInfo{kNoFill, "No fill"} : AdErrorInfo{kUnknownUnit, "Unknown ad unit"};
    Queue([this, unit, error] {
      Trace("loadFailed", Kind::Banner, unit);
      OnBannerAdLoadFailedEvent.Deliver(unit, error);
    });
  }
}

// ---------------------------------------------------------------- full-screen ads

void SandboxAdNetwork::StartLoad(Kind kind, const std::string& unit) {
  Trace("load", kind, unit);
  Load& l = loads(kind)[unit];
  if (l.state != Load::Idle) return;  // already loading or loaded
  l.state = Load::Loading;
  l.remaining = options_.latency;
}

void SandboxAdNetwork::FinishLoad(Kind kind, const std::string& unit) {
  Load& l = loads(kind)[unit];
  bool ok = Filled(unit);
  // Failure goes back to Idle, so the game may ask again; nothing here retries by itself.
  l.state = ok ? Load::Ready : Load::Idle;
  AdErrorInfo error = Served(unit) ? AdErrorInfo{kNoFill, "No fill"} : AdErrorInfo{kUnknownUnit, "Unknown ad unit"};
  Queue([this, kind, unit, ok, error] {
    Trace(ok ? "loaded" : "loadFailed", kind, unit);
    if (kind == Kind::Interstitial) {
      if (ok) OnInterstitialLoadedEvent.Deliver(unit, Info(unit));
      else OnInterstitialLoadFailedEvent.Deliver(unit, error);
    } else {
      if (ok) OnRewardedAdLoadedEvent.Deliver(unit, Info(unit));
      else OnRewardedAdLoadFailedEvent.Deliver(unit, error);
    }
  });
}

void SandboxAdNetwork::Show(Kind kind, const std::string& unit) {
  Trace("show", kind, unit);
  Load& l = loads(kind)[unit];
  std::optional<AdErrorInfo> failure;
  // The first reason that applies is the one reported. A ready ad asked for while another is
  // showing fails here and is still used up below.
  if (shown_) failure = AdErrorInfo{kNotReady, "Another ad is showing"};
  else if (l.state != Load::Ready) failure = AdErrorInfo{kNotReady, "The ad is not ready"};
  else if (failDisplay_) failure = AdErrorInfo{-1, "The ad could not be displayed"};
  if (l.state == Load::Ready) l.state = Load::Idle;  // an ad is shown once; a failed show uses it up too
  if (failure) {
    Queue([this, kind, unit, error = *failure] {
      Trace("displayFailed", kind, unit);
      if (kind == Kind::Interstitial) OnInterstitialAdFailedToDisplayEvent.Deliver(unit, error, Info(unit));
      else OnRewardedAdFailedToDisplayEvent.Deliver(unit, error, Info(unit));
    });
    return;
  }
  // Set at once, before the displayed notification goes out, so a second show in the same frame
  // already fails.
  shown_ = ShownAd{kind, unit, kind == Kind::Rewarded ? options_.rewardedLength : options_.adLength};
  Queue([this, kind, unit] {
    Trace("displayed", kind, unit);
    if (kind == Kind::Interstitial) OnInterstitialDisplayedEvent.Deliver(unit, Info(unit));
    else OnRewardedAdDisplayedEvent.Deliver(unit, Info(unit));
  });
}

void SandboxAdNetwork::LoadInterstitial(const std::string& unit) { StartLoad(Kind::Interstitial, unit); }
// Asking about an unknown unit adds an Idle entry, which answers false and which Pump passes over.
bool SandboxAdNetwork::IsInterstitialReady(const std::string& unit) { return inters_[unit].state == Load::Ready; }
void SandboxAdNetwork::ShowInterstitial(const std::string& unit) { Show(Kind::Interstitial, unit); }
void SandboxAdNetwork::LoadRewardedAd(const std::string& unit) { StartLoad(Kind::Rewarded, unit); }
bool SandboxAdNetwork::IsRewardedAdReady(const std::string& unit) { return rewardeds_[unit].state == Load::Ready; }
void SandboxAdNetwork::ShowRewardedAd(const std::string& unit) { Show(Kind::Rewarded, unit); }

bool SandboxAdNetwork::Watch() { return CloseShown(true); }

bool SandboxAdNetwork::Close() { return CloseShown(false); }

// Watch sets the countdown to 0 and so always earns a rewarded ad's reward. Close earns it only if
// the countdown had already run out: with 2 seconds left, only the hidden notification follows.
bool SandboxAdNetwork::CloseShown(bool watched) {
  if (!shown_) return false;
  // Called directly rather than queued, and before shown_ is cleared, so the listener can still
  // read which ad is closing.
  if (closeListener_) closeListener_(watched);
  ShownAd ad = *shown_;
  if (watched) ad.remaining = 0;
  // Cleared before the notifications are delivered, so a hidden handler can show the next ad.
  shown_.reset();
  // Queued ahead of hidden, so the game knows of the reward when it hears that the ad closed.
  if (ad.kind == Kind::Rewarded && ad.closable()) {
    Queue([this, unit = ad.unit] {
      Trace("reward", Kind::Rewarded, unit);
      OnRewardedAdReceivedRewardEvent.Deliver(unit, AdReward{"reward", 1}, Info(unit));
    });
  }
  Queue([this, ad] {
    Trace("hidden", ad.kind, ad.unit);
    if (ad.kind == Kind::Interstitial) OnInterstitialHiddenEvent.Deliver(ad.unit, Info(ad.unit));
    else OnRewardedAdHiddenEvent.Deliver(ad.unit, Info(ad.unit));
  });
  return true;
}

// ---------------------------------------------------------------- the frame

void SandboxAdNetwork::Pump(double realSeconds) {
  // Time is subtracted only while a start is pending. With a latency of 0.5 and frames of 0.25
  // seconds, the second Pump finishes it.
  if (initializing_ && (*initializing_ -= realSeconds) <= 0) {
    initializing_.reset();
    initialized_ = true;
    Queue([this] {
      TraceSdk("initialized");
      OnSdkInitializedEvent.Deliver(SdkConfiguration{});
    });
  }
  for (auto& [unit, b] : banners_)
    if (b.loading && (b.remaining -= realSeconds) <= 0) FinishBanner(unit, b);
  // FinishLoad looks the unit up again in the map being walked; the key exists, so nothing is
  // inserted.
  for (Kind kind : {Kind::Interstitial, Kind::Rewarded})
    for (auto& [unit, l] : loads(kind))
      if (l.state == Load::Loading && (l.remaining -= realSeconds) <= 0) FinishLoad(kind, unit);
  if (shown_ && shown_->remaining > 0) shown_->remaining -= realSeconds;

  // Delivery comes after all timers, so a load or show begun by a handler loses no time to this
  // frame and starts counting in the next Pump.
  queue_.DeliverAll("ad");
}

}  // namespace bv
