#pragma once
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace serversupport {

// One answer of the server, its body read as JSON when it is JSON.
struct Answer {
  int status = 0;  // 0: no answer at all
  std::string text;
  nlohmann::ordered_json json;
};

Answer Call(httplib::Client& client, const std::string& method, const std::string& path, const std::string& body = "",
            const std::string& token = "");

// The NetworkError body of a refusal: err_code equal to the status, and a message.
bool IsNetworkError(const Answer& answer, int status);

// A login, the PIN from the SMS, the authentication: the access token.
class TestServer;
std::string SignIn(TestServer& server, httplib::Client& client, const std::string& phone);
nlohmann::ordered_json LoginBody(const std::string& phone, const std::string& pin = "");

// A played record as the game writes it: fish, followers, a level, its own save identifier.
std::string PlayedRecord(int stage, const std::string& saveId);

}  // namespace serversupport
