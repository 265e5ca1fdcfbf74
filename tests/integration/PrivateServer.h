#pragma once
#include "engine/json/Json.h"

#include <string>

// A stand-in server of one test's own, started with scripts/standin.sh in a temporary folder. Its port is
// chosen once, at construction, and kept across stops and starts, so that the client's address stays valid;
// the certificate is made once too.
class PrivateServer {
public:
    // config: JSON merged into the server's configuration (STANDIN_CONFIG), empty for none.
    explicit PrivateServer(std::string config = {});
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Starts the server and waits for its ready line; false when it did not come up.
    bool Start();
    // SIGTERM, and waits for the process to end.
    void Stop();
    // SIGSTOP and SIGCONT: the process keeps its sockets but answers nothing while frozen.
    void Freeze();
    void Thaw();
    bool IsRunning() const { return _running; }

    int Port() const { return _port; }
    std::string Base() const { return std::string("https://127.0.0.1:").append(std::to_string(_port)); }
    std::string CaFile() const { return _dir + "/certs/cert.pem"; }
    std::string Dir() const { return _dir; }

    // A call to the running server (not while frozen); the envelope's data, or null.
    Engine::Json::Value Call(const std::string& method, const std::string& path,
                             const std::string& body = {}) const;
    Engine::Json::Value Log(int since = 0) const {
        return Call("GET", std::string("/__test/log?since=").append(std::to_string(since)));
    }

private:
    int Pid() const;
    void Signal(int sig) const;

    std::string _config;
    std::string _dir;
    int _port = 0;
    bool _running = false;
    bool _frozen = false;
};
