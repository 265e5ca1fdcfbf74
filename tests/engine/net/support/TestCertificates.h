#pragma once
#include <string>
#include <vector>

namespace Engine::Net::Testing {

struct KeyAndCertificate {
    std::string certificatePem;
    std::string keyPem;
};

// A self-signed certificate (EC P-256, valid from an hour ago for a day) with these subject alternative
// names, each "DNS:name" or "IP:address".
KeyAndCertificate MakeSelfSigned(const std::string& commonName, const std::vector<std::string>& altNames);

// The certificates the tests share, made once per run.
struct TestCertificates {
    KeyAndCertificate local;       // DNS:localhost, IP:127.0.0.1
    KeyAndCertificate elsewhere;   // DNS:elsewhere.test only
    KeyAndCertificate addressOnly; // IP:127.0.0.1 only
    static const TestCertificates& Get();
};

// A file in the temporary folder, removed when this goes.
class TempFile {
public:
    explicit TempFile(const std::string& contents);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

} // namespace Engine::Net::Testing
