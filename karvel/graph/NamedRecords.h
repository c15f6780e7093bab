// NamedRecords: the owned records of one kind of the graphic registry, in
// order of registration, found by name without regard to case.
//
// A name is looked up the way it is stored: cut to kGraphNameLength
// characters, ASCII letters compared without regard to case. Finding a name
// costs one hash lookup and no allocation; the first record of a name is the
// one found.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "karvel/Export.h"
#include "karvel/graph/CNVX_Color.h"

namespace karvel {

// The part of `name` a record is stored and found by: at most
// kGraphNameLength characters (empty for null).
KARVEL_API std::string_view GraphNameKey(const char* name);

// Hashing and comparing names without regard to ASCII case.
struct KARVEL_API GraphNameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const;
};
struct KARVEL_API GraphNameEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

template <typename Record>
class NamedRecords {
 public:
  // The first record of `name`, or null.
  Record* Find(const char* name) const {
    const auto it = m_index.find(GraphNameKey(name));
    return it == m_index.end() ? nullptr : m_records[it->second].get();
  }
  // Appends `record` (named already) and returns it.
  Record* Add(std::unique_ptr<Record> record) {
    m_index.emplace(std::string(GraphNameKey(record->m_txtName)), m_records.size());
    m_records.push_back(std::move(record));
    return m_records.back().get();
  }
  // Deletes every record.
  void Clear() {
    m_index.clear();
    m_records.clear();
  }
  bool Empty() const { return m_records.empty(); }
  int GetSize() const { return static_cast<int>(m_records.size()); }
  Record* GetAt(int i) const { return m_records[static_cast<std::size_t>(i)].get(); }
  // The first record for which `match` is true, or null.
  template <typename Match>
  Record* FindIf(Match match) const {
    for (const auto& record : m_records)
      if (match(*record)) return record.get();
    return nullptr;
  }

 private:
  std::vector<std::unique_ptr<Record>> m_records;
  std::unordered_map<std::string, std::size_t, GraphNameHash, GraphNameEqual> m_index;
};

}  // namespace karvel
