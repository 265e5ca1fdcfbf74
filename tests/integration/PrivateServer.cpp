#include "PrivateServer.h"
#include "StandIn.h"
#include "engine/json/Json.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {
// A loopback port that was free a moment ago: bound to port 0, read back, closed.
int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket() failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot find a free port");
    }
    ::close(fd);
    // The kernel reports the port in network byte order; without the swap, 8080 would read as
    // 36895 on a little-endian machine.
    return ntohs(addr.sin_port);
}

std::string Script() {
    return std::string(BOARDGAMES_SOURCE_DIR) + "/scripts/standin.sh";
}

// Single quotes for the shell.
std::string Quoted(const std::string& text) {
    // A quote cannot be escaped inside single quotes, so each one closes the string, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

int Run(const std::string& command) {
    return std::system(command.c_str());
}
} // namespace

PrivateServer::PrivateServer(std::string config) : _config(std::move(config)) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "standin-private-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's writable buffer, and
    // tmpl holds the real folder name afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    _dir = tmpl;
    _port = FreePort();
    // the certificate now, so that a client can be pointed at the server before it first starts
    const std::string certs = std::string(BOARDGAMES_SOURCE_DIR) + "/server/scripts/make-cert.sh " +
                              Quoted(_dir + "/certs") + " >/dev/null";
    if (Run(certs) != 0) throw std::runtime_error("cannot make the certificate");
}

PrivateServer::~PrivateServer() {
    // Stopping comes before the removal because the script is given this folder to stop the
    // server. The error_code overload keeps a failed removal from throwing out of the destructor.
    if (_running) Stop();
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
}

bool PrivateServer::Start() {
    if (_running) return true;
    // Assignments in front of a command set the environment for that command alone, as in
    // STANDIN_PORT=40123 '<script>' start '<folder>'.
    std::string command = "STANDIN_PORT=";
    command.append(std::to_string(_port));
    if (!_config.empty()) command.append(" STANDIN_CONFIG=").append(Quoted(_config));
    command.append(" ")
        .append(Quoted(Script()))
        .append(" start ")
        .append(Quoted(_dir))
        .append(" >/dev/null 2>&1");
    // A failed start leaves this false, so Start can be tried again and the destructor skips Stop.
    _running = Run(command) == 0;
    return _running;
}

void PrivateServer::Stop() {
    if (_frozen) Thaw(); // a frozen process does not act on SIGTERM
    Run(Quoted(Script()) + " stop " + Quoted(_dir) + " >/dev/null 2>&1");
    _running = false;
}

void PrivateServer::Freeze() {
    // SIGSTOP cannot be caught or ignored: the process stays alive with its sockets open but
    // answers nothing until SIGCONT.
    Signal(SIGSTOP);
    _frozen = true;
}

void PrivateServer::Thaw() {
    Signal(SIGCONT);
    _frozen = false;
}

int PrivateServer::Pid() const {
    std::ifstream in(_dir + "/pid");
    // Stays 0 when the file is missing, which Signal takes as no process.
    int pid = 0;
    in >> pid;
    return pid;
}

void PrivateServer::Signal(int sig) const {
    // The check matters because kill with pid 0 would signal the test's own process group.
    if (int pid = Pid(); pid > 0) ::kill(pid, sig);
}

Engine::Json::Value PrivateServer::Call(const std::string& method, const std::string& path,
                                        const std::string& body) const {
    return StandIn::Call(Base(), CaFile(), method, path, body);
}
