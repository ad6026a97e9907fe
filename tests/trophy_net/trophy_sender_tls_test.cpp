// The sender over TLS, against a service on 127.0.0.1 whose certificate the
// test makes: trusted, untrusted, and issued for another name.
#include "loopback_server.h"
#include "temp_dir.h"
#include "trophy_net/trophy_message.h"
#include "trophy_net/trophy_sender.h"

#include <chrono>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using trophy_test::Answer;
using trophy_test::HttpReply;
using trophy_test::LoopbackServer;

// A self-signed certificate for one subject alternative name, and a server
// context that presents it.
class TestCertificate {
public:
    explicit TestCertificate(const char* alt_name)
    {
        _key = EVP_EC_gen("P-256");
        _cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(_cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(_cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(_cert), 3600);
        X509_set_pubkey(_cert, _key);
        X509_NAME* name = X509_get_subject_name(_cert);
        X509_NAME_add_entry_by_txt(
            name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("velmora test"), -1, -1, 0);
        X509_set_issuer_name(_cert, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, _cert, _cert, nullptr, nullptr, 0);
        const std::pair<int, const char*> extensions[] = {
            { NID_subject_alt_name, alt_name },
            { NID_basic_constraints, "critical,CA:TRUE" },
        };
        for (const auto& extension : extensions) {
            X509_EXTENSION* made = X509V3_EXT_conf_nid(nullptr, &context, extension.first, extension.second);
            X509_add_ext(_cert, made, -1);
            X509_EXTENSION_free(made);
        }
        X509_sign(_cert, _key, EVP_sha256());
        _server = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(_server, _cert);
        SSL_CTX_use_PrivateKey(_server, _key);
    }

    ~TestCertificate()
    {
        SSL_CTX_free(_server);
        X509_free(_cert);
        EVP_PKEY_free(_key);
    }

    std::string Pem() const
    {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, _cert);
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        std::string pem(data, static_cast<std::size_t>(size));
        BIO_free(bio);
        return pem;
    }

    SSL_CTX* Server() const { return _server; }

private:
    EVP_PKEY* _key = nullptr;
    X509* _cert = nullptr;
    SSL_CTX* _server = nullptr;
};

TEST(TrophySenderTls, ChecksTheCertificateAndTheHost)
{
    const struct {
        const char* name;
        const char* alt_name;
        bool trusted;
        int result;
    } cases[] = {
        { "trusted", "IP:127.0.0.1", true, net::SUCCESS },
        { "untrusted", "IP:127.0.0.1", false, net::NOCONNECTION },
        { "issued for another host", "DNS:trophies.example.org", true, net::NOCONNECTION },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestCertificate certificate(c.alt_name);
        const quarn::test::TempDir folder;
        folder.write("ca.pem", certificate.Pem());
        LoopbackServer server({ { Answer::reply, HttpReply(200, "\nCODE=0&URL=https://example.org/p") } },
            certificate.Server());
        net::TrophySender sender;
        // An empty file trusts nothing, in place of the system's certificates.
        folder.write("none.pem", "");
        sender.SetCaFile(folder.file(c.trusted ? "ca.pem" : "none.pem"));
        net::TrophyData data;
        data.InitLoginData("ann", "d1g", "velmora", "1.0");
        // A handshake under heavy load can take seconds: the time-out is far
        // beyond it, and the wait only catches a hang.
        sender.Send(data, server.Address(), "/s", nullptr, 60.0f);
        const auto deadline = std::chrono::steady_clock::now() + 90s;
        while (
            sender._state.load(std::memory_order_acquire) != 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        ASSERT_EQ(sender._state.load(), 2);
        EXPECT_EQ(sender._result, c.result);
        // Nothing is posted to a service that failed its checks.
        std::size_t posted = 0;
        for (const std::string& request : server.Requests())
            posted += request.rfind("POST ", 0) == 0 ? 1u : 0u;
        EXPECT_EQ(posted, c.result == net::SUCCESS ? 1u : 0u);
    }
}

} // namespace
