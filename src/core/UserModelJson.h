#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace driftline {

class UserModel;

// The one JSON form of the progression record, stored locally under "user" and exchanged
// with the server: one object with the 20 keys in a fixed order, every key always written.
// Readers take the keys they know, ignore others, and leave a missing key (or a null) at
// its initial value.
class UserModelJson {
 public:
  // Run the record's write hook first, so updated_at and save_id are stamped.
  static nlohmann::ordered_json Write(UserModel& user);
  static std::string WriteText(UserModel& user);
  // The same text into out (replacing what it held), for saves that reuse a buffer.
  static void WriteText(UserModel& user, std::string& out);

  // Run the record's read hook. Throw RecordReadError and build nothing when the text is
  // not JSON (numbers beyond a double included), the form is not a JSON object, a known key
  // has the wrong type or range, or the read hook rejects it; so does every error of the JSON
  // library.
  static UserModel Read(const nlohmann::ordered_json& json);
  static UserModel ReadText(std::string_view text);

  UserModelJson() = delete;

 private:
  static UserModel ReadFields(const nlohmann::ordered_json& json);
};

}  // namespace driftline
