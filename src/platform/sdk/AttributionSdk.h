#pragma once

#include <map>
#include <memory>
#include <string>

namespace bv::sdk {

// The stand-in for the attribution SDK. An instance belongs to one API key for the whole
// process. Every event sent is appended, as a JSON line with the time, the name and the value, to
// attribution-events.jsonl in the data directory, and written to disk before the call returns
// (storage::AppendToFile: a FIFO or a link there is refused rather than waited on or written
// through); the trace gets {"attribution":"send","name":...,"value":...}. The key is never recorded.
class AttributionSdk {
 public:
  enum class StoreType { Unknown, AndroidStore };

  static AttributionSdk& GetInstance(const std::string& apiKey);

  void SetAppStoreType(StoreType type) { storeType_ = type; }
  // Impression-level revenue of the ad SDK is reported along with the events.
  void SubscribeToAdRevenue() { adRevenueSubscribed_ = true; }
  void Connect() { ++connects_; }
  // A failure to record is logged; the caller is never told (the real SDK's failures are not
  // observed either).
  void SendEvent(const std::string& name, const std::string& value);

  StoreType storeType() const { return storeType_; }
  bool adRevenueSubscribed() const { return adRevenueSubscribed_; }
  int connects() const { return connects_; }


 private:
  StoreType storeType_ = StoreType::Unknown;
  bool adRevenueSubscribed_ = false;
  int connects_ = 0;
};

}  // namespace bv::sdk
