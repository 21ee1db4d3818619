/*
 * Keeps filter and server registrations in two hive files: a machine hive, which every
 * registration writes to, and a user hive, which look-ups and unregisterFilter also read. Each
 * call loads a fresh copy of a hive from its path unless a batch is open. beginBatch loads the
 * machine hive once into held_, so later calls read and change that copy, saveMachine skips
 * saving, and commit saves it once. Load and save failures are kept in one mutex-guarded fault
 * record, which lastStoreFault reads and clearStoreFault empties.
 */
#include "platform/filters/filterstore.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/codepage/ascii.h"

namespace tl::flt {

namespace {

const char kFriendlyName[] = "FriendlyName";
const char kClsidValue[] = "CLSID";
const char kFilterData[] = "FilterData";
// The store as the messages call it.
const char kStoreName[] = "フィルタ登録ファイル";

// Guards fault. Only the latest failure is kept, because each noteFault overwrites the record.
std::mutex faultMutex;
StoreFault fault;

void noteFault(const std::string& file, const std::string& reason, bool writing) {
  std::lock_guard<std::mutex> lock(faultMutex);
  fault = {file, reason, writing};
}

// Returns the hive even when its load fails, so callers can still look into it; only ok and err
// tell them about the failure, and nothing is recorded here.
std::shared_ptr<reg::Hive> loadHive(const std::string& path, bool* ok = nullptr,
                                    std::string* err = nullptr) {
  auto h = std::make_shared<reg::Hive>(path);
  h->setStoreName(kStoreName);
  bool good = h->load(err);
  if (ok) *ok = good;
  return h;
}

std::string instancesKey(const Guid& category) {
  return classKey(category) + "\\Instance";
}

PropertyBag bagOf(const reg::Hive& h, const std::string& key) {
  PropertyBag bag;
  bag.key = key;
  for (const std::string& name : h.valueNames(key))
    if (auto v = h.value(key, name)) bag.values[name] = *v;
  return bag;
}

// A null query GUID matches any pin GUID. When not exact, a null pin GUID also matches any query.
// Example: a query major of video against a null pin major matches with exact false and fails with
// exact true.
bool idMatches(const Guid& query, const Guid& pin, bool exact) {
  return query.isNull() || query == pin || (!exact && pin.isNull());
}

// An empty wanted list accepts any pin, even one with no types. Otherwise a single pair matching
// in both major and minor is enough.
bool pinMatches(const RegPin& pin, const std::vector<MediaTypePair>& types, bool exact) {
  if (types.empty()) return true;
  for (const MediaTypePair& have : pin.types)
    for (const MediaTypePair& want : types)
      if (idMatches(want.major, have.major, exact) && idMatches(want.minor, have.minor, exact))
        return true;
  return false;
}

// Pins of the other direction are skipped, and with render set only pins flagged kPinRendered
// count; enumMatchingFilters passes render only for inputs.
bool hasPin(const RegFilter2& f, bool output, bool render, const std::vector<MediaTypePair>& types,
            bool exact) {
  for (const RegPin& p : f.pins) {
    if (p.isOutput() != output) continue;
    if (render && !(p.flags & kPinRendered)) continue;
    if (pinMatches(p, types, exact)) return true;
  }
  return false;
}

}  // namespace

StoreFault lastStoreFault() {
  std::lock_guard<std::mutex> lock(faultMutex);
  return fault;
}

void clearStoreFault() {
  std::lock_guard<std::mutex> lock(faultMutex);
  fault = {};
}

bool PropertyBag::readString(const std::string& name, std::string& out) const {
  auto it = values.find(name);
  if (it == values.end() || it->second.type != reg::Type::String) return false;
  out = it->second.data;
  return true;
}

bool PropertyBag::readBytes(const std::string& name, std::string& out) const {
  auto it = values.find(name);
  if (it == values.end() || it->second.type != reg::Type::Binary) return false;
  out = it->second.data;
  return true;
}

std::string classKey(const Guid& clsid) { return "Software\\Classes\\CLSID\\" + toString(clsid); }

std::string instanceKey(const Guid& category, const Guid& clsid) {
  return instancesKey(category) + "\\" + toString(clsid);
}

// Setting fixed_ makes machinePath and userPath return these paths instead of asking reg for its
// hive paths on each call.
FilterStore::FilterStore(std::string machineHive, std::string userHive)
    : fixed_(true), machine_(std::move(machineHive)), user_(std::move(userHive)) {}

std::string FilterStore::machinePath() const { return fixed_ ? machine_ : reg::machineHivePath(); }
std::string FilterStore::userPath() const { return fixed_ ? user_ : reg::userHivePath(); }

// Inside a batch, returns the held hive and its original load result without reloading. Otherwise
// it loads a fresh copy and records a read fault on failure. Changes to the returned hive last
// only if saveMachine is called.
std::shared_ptr<reg::Hive> FilterStore::machineHive(bool* ok) const {
  if (held_) {
    if (ok) *ok = heldOk_;
    return held_;
  }
  std::string err;
  bool good = false;
  auto h = loadHive(machinePath(), &good, &err);
  if (!good) noteFault(machinePath(), err, false);
  if (ok) *ok = good;
  return h;
}

// While a batch is held, the save is left to commit and kOk is returned. A failed save is recorded
// as a write fault and reported as kAccessDenied.
HResult FilterStore::saveMachine(reg::Hive& h) {
  if (held_) return kOk;
  std::string err;
  if (h.save(&err)) return kOk;
  noteFault(h.path(), err, true);
  return kAccessDenied;
}

// A second beginBatch while one is held does nothing, so batches do not nest; a single commit ends
// it.
void FilterStore::beginBatch() {
  if (held_) return;
  std::string err;
  held_ = loadHive(machinePath(), &heldOk_, &err);
  if (!heldOk_) noteFault(machinePath(), err, false);
}

HResult FilterStore::commit() {
  if (!held_) return kOk;
  // held_ must be empty before saveMachine is called, or that call would return kOk without
  // saving. A batch whose load failed is dropped unsaved.
  auto h = std::move(held_);
  held_.reset();
  if (!heldOk_) return kAccessDenied;
  return saveMachine(*h);
}

// Only tests the load. It reads the file even inside a batch and never touches held_.
bool FilterStore::open(std::string* err) const {
  reg::Hive h(machinePath());
  h.setStoreName(kStoreName);
  return h.load(err);
}

bool FilterStore::canWrite() const {
  reg::Hive h(machinePath());
  return h.load() && h.writable();
}

// Machine entries come first. A user subkey whose name equals a machine one apart from ASCII case
// is skipped, so the machine entry wins. The user hive's load result is ignored. Returns kFalse
// when neither hive has entries.
HResult FilterStore::createClassEnumerator(const Guid& category, std::vector<PropertyBag>& out) const {
  out.clear();
  auto machine = machineHive();
  auto user = loadHive(userPath());
  const std::string key = instancesKey(category);
  std::vector<std::string> seen;
  for (const reg::Hive* h : {machine.get(), user.get()}) {
    for (const std::string& sub : h->subkeys(key)) {
      std::string id = cp::lowerAscii(sub);
      if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
      seen.push_back(id);
      out.push_back(bagOf(*h, key + "\\" + sub));
    }
  }
  return out.empty() ? kFalse : kOk;
}

HResult FilterStore::enumMatchingFilters(std::vector<PropertyBag>& out, uint32_t flags,
                                         bool exactMatch, uint32_t minMerit, bool inputNeeded,
                                         const std::vector<MediaTypePair>& inputTypes, bool render,
                                         bool outputNeeded,
                                         const std::vector<MediaTypePair>& outputTypes) const {
  out.clear();
  // Only flags 0 is accepted.
  if (flags != 0) return kInvalidArg;
  std::vector<PropertyBag> all;
  createClassEnumerator(CLSID_LegacyAmFilterCategory, all);
  std::vector<std::pair<uint32_t, PropertyBag>> hits;
  for (PropertyBag& bag : all) {
    std::string data;
    // Entries without binary FilterData, or whose data does not parse, are left out quietly.
    if (!bag.readBytes(kFilterData, data)) continue;
    auto f = parseFilterData(data);
    if (!f || f->merit < minMerit) continue;
    if (inputNeeded && !hasPin(*f, false, render, inputTypes, exactMatch)) continue;
    if (outputNeeded && !hasPin(*f, true, false, outputTypes, exactMatch)) continue;
    hits.emplace_back(f->merit, std::move(bag));
  }
  // Sorts by merit, highest first. Because the sort is stable, enumeration order is kept among
  // equal merits: merits 0x200, 0x600, 0x200 come out as 0x600, then the first 0x200, then the
  // second.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& h : hits) out.push_back(std::move(h.second));
  return kOk;
}

// Writes only to the machine hive; on an existing key the three values are overwritten.
HResult FilterStore::registerFilter(const Guid& clsid, const std::string& name,
                                    const Guid& category, const RegFilter2& filter) {
  bool ok = false;
  auto h = machineHive(&ok);
  if (!ok) return kAccessDenied;
  const std::string key = instanceKey(category, clsid);
  h->createKey(key);
  h->setString(key, kFriendlyName, name);
  h->setString(key, kClsidValue, toString(clsid));
  h->setBinary(key, kFilterData, serializeFilterData(filter));
  return saveMachine(*h);
}

// Looks in the machine hive, then the user hive, and deletes the key from each hive that has it. A
// key found in a hive that failed to load ends the call with kAccessDenied. kNotFound is returned
// only when neither hive has the key.
HResult FilterStore::unregisterFilter(const Guid& category, const Guid& clsid) {
  const std::string key = instanceKey(category, clsid);
  bool found = false;
  for (bool machine : {true, false}) {
    bool ok = false;
    std::string err;
    auto h = machine ? machineHive(&ok) : loadHive(userPath(), &ok, &err);
    if (!h->keyExists(key)) continue;
    found = true;
    if (!ok) {
      // machineHive has already recorded its own load fault; the user hive is loaded directly, so
      // its fault is recorded here.
      if (!machine) noteFault(userPath(), err, false);
      return kAccessDenied;
    }
    if (!h->deleteKey(key)) return kAccessDenied;
    if (machine) {
      if (failed(saveMachine(*h))) return kAccessDenied;
    } else if (!h->save(&err)) {
      noteFault(userPath(), err, true);
      return kAccessDenied;
    }
  }
  return found ? kOk : kNotFound;
}

// The server's name goes in the default value of the class key, and its path in the default value
// of InprocServer32.
HResult FilterStore::registerServer(const Guid& clsid, const std::string& name,
                                    const std::string& path) {
  bool ok = false;
  auto h = machineHive(&ok);
  if (!ok) return kAccessDenied;
  const std::string key = classKey(clsid);
  h->createKey(key);
  h->setString(key, "", name);
  h->createKey(key + "\\InprocServer32");
  h->setString(key + "\\InprocServer32", "", path);
  return saveMachine(*h);
}

HResult FilterStore::unregisterServer(const Guid& clsid) {
  bool ok = false;
  auto h = machineHive(&ok);
  const std::string key = classKey(clsid);
  // A missing key counts as already unregistered only when the hive loaded.
  if (!h->keyExists(key)) return ok ? kOk : kAccessDenied;
  if (!ok || !h->deleteKey(key)) return kAccessDenied;
  return saveMachine(*h);
}

// The machine hive is searched first; the first hive that has the key decides the result.
HResult FilterStore::serverPath(const Guid& clsid, std::string& path) const {
  const std::string key = classKey(clsid) + "\\InprocServer32";
  for (bool machine : {true, false}) {
    auto h = machine ? machineHive() : loadHive(userPath());
    if (!h->keyExists(key)) continue;
    // A key without a readable default value ends the look-up, as a failed
    // read of an opened key does.
    std::string value;
    if (!h->getString(key, "", value)) return kNotFound;
    path = value;
    return kOk;
  }
  return kNotFound;
}

}  // namespace tl::flt
