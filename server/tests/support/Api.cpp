/*
 * Sends requests to the server under test through an httplib client and turns each reply into an
 * Answer that a test can compare. SignIn chains two such calls, takes the PIN between them from
 * the test server's captured SMS, and returns the token that later calls can pass in. PlayedRecord
 * sends nothing: it builds a record's JSON text locally.
 */
#include "support/Api.h"

#include <stdexcept>

#include "core/UserModel.h"
#include "support/TestServer.h"

namespace serversupport {

Answer Call(httplib::Client& client, const std::string& method, const std::string& path, const std::string& body,
            const std::string& token) {
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  // GET ignores the body, and a method other than GET or PUT goes out as POST.
  httplib::Result result = method == "GET"   ? client.Get(path, headers)
                           : method == "PUT" ? client.Put(path, headers, body, "application/json")
                                             : client.Post(path, headers, body, "application/json");
  Answer answer;
  if (!result) {
    answer.text = "no answer: " + httplib::to_string(result.error());
    return answer;
  }
  answer.status = result->status;
  answer.text = result->body;
  // With exceptions off, a body that is not JSON gives a discarded value, for which is_object() is
  // false.
  answer.json = nlohmann::ordered_json::parse(answer.text, nullptr, false);
  return answer;
}

bool IsNetworkError(const Answer& answer, int status) {
  // The object check must come before value(), which throws on other JSON types. A third field
  // makes the answer fail.
  return answer.status == status && answer.json.is_object() && answer.json.size() == 2 &&
         answer.json.value("err_code", 0) == status && answer.json.contains("message") &&
         answer.json["message"].is_string();
}

nlohmann::ordered_json LoginBody(const std::string& phone, const std::string& pin) {
  return {{"platform", "mobile"}, {"platform_user_id", phone}, {"pin", pin}};
}

std::string SignIn(TestServer& server, httplib::Client& client, const std::string& phone) {
  Answer login = Call(client, "POST", "/api/v1/users/login", LoginBody(phone).dump());
  if (login.status != 200) throw std::runtime_error("login refused: " + login.text);
  // The PIN can be looked up only after the login call, which makes the server send it.
  Answer auth = Call(client, "POST", "/api/v1/auth", LoginBody(phone, server.sms.Last(phone)).dump());
  if (auth.status != 200) throw std::runtime_error("auth refused: " + auth.text);
  return auth.json["token"].get<std::string>();
}

std::string PlayedRecord(int stage, const std::string& saveId) {
  driftline::UserModel user = driftline::UserModel::FromJsonText("{}");
  user.stage = stage;
  user.unlocked_stage = stage;
  user.save_id = saveId;
  // Integer division: stage 10 gives level 3.
  user.SetLevel(stage / 3);
  // Fish 4 gets 4.5 and rarity 4, then fish 5 gets 5.5 and wraps to rarity 0.
  for (int fish = 1; fish <= 12; ++fish) user.AddFish(fish, 0.5f + fish, driftline::Rarity(fish % 5));
  for (int follower = 1; follower <= 6; ++follower) user.AddFollower(follower);
  user.gold = driftline::BigDouble::Parse("1.25e42");
  return user.ToJsonText();
}

}  // namespace serversupport
