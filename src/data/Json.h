// JSON arrays of records: an array travels wrapped in an object whose "Items" member holds it,
// and member names a peer sent in lower case can be given back their declared form.
#pragma once
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "data/JsonRecord.h"

namespace Utils {

class Json {
 public:
  template <class T>
  struct Wrapper {
    std::vector<T> Items;
    static auto Fields() { return std::make_tuple(Field{"Items", &Wrapper::Items}); }
  };

  // Replaces every key "name": whose name is the lower-case form of a field of T by the field's
  // declared name ("groupcode": becomes "GroupCode":). Only a quoted name directly followed by a
  // colon is touched; keys in any other mixture of cases and ordinary texts stay as they are.
  template <Record T>
  static std::string ToUpperMemberNames(std::string json) {
    for (const std::string& name : JsonRecord::FieldNames<T>()) {
      std::string lower = name;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (lower == name) continue;
      const std::string search = "\"" + lower + "\":";
      const std::string replacement = "\"" + name + "\":";
      for (size_t pos = json.find(search); pos != std::string::npos; pos = json.find(search, pos + replacement.size()))
        json.replace(pos, search.size(), replacement);
    }
    return json;
  }

  // The elements of the "Items" array of a JSON object, in order; no "Items" member gives an
  // empty list. Fails with std::invalid_argument on invalid JSON or mistyped members.
  template <class T>
  static std::vector<T> FromJson(const std::string& json) {
    Wrapper<T> wrapper;
    try {
      JsonRecord::Read(JsonRecord::Parse(json), wrapper);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(std::string("Utils::Json::FromJson: ") + e.what());
    }
    return std::move(wrapper.Items);
  }

  // {"Items":[...]} of the array; indented with line breaks when prettyPrint is set.
  template <class T>
  static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
    Wrapper<T> wrapper{array};
    return JsonRecord::Dump(JsonRecord::Write(wrapper), prettyPrint ? 4 : -1);
  }
};

}  // namespace Utils
