/*
 * Answers a test's HTTP requests from a background thread, so that client code meets chosen
 * replies and faults. The constructor binds and listens before it starts the thread, so a client
 * may connect as soon as it returns. Serve accepts a connection; Answer reads one request, records
 * it, calls the handler and sends the reply. The record is shared with the test under a mutex and
 * the stop flag is atomic. The handler runs on the server's thread, so what it shares with the
 * test needs its own guarding.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, on a thread of the test, one
// connection at a time, each closed after its answer. The handler decides the answer and
// may make it late, cut it off or make it garbage, as a bad server or network would.
class LoopbackServer {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
  };
  struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    int delayMs = 0;  // before anything is written
    std::string raw;  // when set, written instead of an HTTP answer
    bool hangUp = false;  // close without a word
  };
  using Handler = std::function<Reply(const Request&)>;

  explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0)
      throw std::runtime_error("the loopback server cannot listen");
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // The thread must end before the listener closes, or Serve could poll a descriptor that is
  // already gone. An idle server notices the flag within one 20 ms poll; a handler still at work
  // is waited for.
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return port_; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<Request> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd wait{listener_, POLLIN, 0};
      if (::poll(&wait, 1, 20) <= 0) continue;
      int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      Answer(connection);
      ::close(connection);
    }
  }

  static std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }

  bool ReadRequest(int connection, Request& request) {
    std::string data;
    char buffer[4096];
    std::size_t headerEnd = std::string::npos;
    std::size_t wanted = 0;
    while (true) {
      if (headerEnd == std::string::npos) {
        // The blank line may arrive split over two reads, so the search covers what has been
        // gathered so far.
        headerEnd = data.find("\r\n\r\n");
        if (headerEnd != std::string::npos) {
          ParseHead(data.substr(0, headerEnd), request);
          auto length = request.headers.find("content-length");
          // Total bytes to expect: a head of 60 bytes with Content-Length 5 gives 60 + 4 + 5 = 69.
          // Without that header the body counts as empty.
          wanted = headerEnd + 4 + (length != request.headers.end() ? std::stoul(length->second) : 0);
        }
      }
      // Checked before waiting, as a client that has sent its whole request sends nothing more and
      // the poll would run into its 2 seconds.
      if (headerEnd != std::string::npos && data.size() >= wanted) break;
      pollfd wait{connection, POLLIN, 0};
      if (::poll(&wait, 1, 2000) <= 0) return false;
      ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) return false;
      data.append(buffer, static_cast<std::size_t>(got));
    }
    request.body = data.substr(headerEnd + 4, wanted - headerEnd - 4);
    return true;
  }

  static void ParseHead(const std::string& head, Request& request) {
    std::size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    std::size_t a = first.find(' ');
    std::size_t b = first.find(' ', a + 1);
    request.method = first.substr(0, a);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4.
    request.path = first.substr(a + 1, b - a - 1);
    std::size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
      std::size_t end = head.find("\r\n", at);
      if (end == std::string::npos) end = head.size();
      std::string line = head.substr(at, end - at);
      std::size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::size_t value = line.find_first_not_of(' ', colon + 1);
        request.headers[Lower(line.substr(0, colon))] = value == std::string::npos ? "" : line.substr(value);
      }
      at = end + 2;
    }
  }

  void Answer(int connection) {
    Request request;
    if (!ReadRequest(connection, request)) return;
    {
      // Recorded before the handler runs, so a request shows up even if its answer is late or not
      // sent. The lock ends with this block, which lets the handler call Requests itself.
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    Reply reply = handler_(request);
    // Sleeps in steps of 10 ms so that the destructor need not sit out a long delay; 25 ms becomes
    // three steps, 30 ms.
    for (int waited = 0; waited < reply.delayMs && !stop_; waited += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (reply.hangUp) return;
    std::string out = reply.raw;
    if (out.empty()) {
      out = "HTTP/1.1 " + std::to_string(reply.status) + " Status\r\nContent-Type: " + reply.contentType +
            "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
    }
    std::size_t sent = 0;
    while (sent < out.size()) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that has
      // gone into an error here instead of a SIGPIPE that could end the test program.
      ssize_t n = ::send(connection, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
    ::shutdown(connection, SHUT_WR);
  }

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_ = false;
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  std::thread thread_;
};

// A loopback port that nothing listens on: bound, then freed.
inline int ClosedLoopbackPort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(s);
  return ntohs(address.sin_port);
}

}  // namespace testsupport
