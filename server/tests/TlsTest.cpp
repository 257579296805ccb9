/*
 * Runs the server program with a certificate and key made on the spot, and checks that it answers
 * over HTTPS, gives plain HTTP no good answer, and refuses a key that does not fit the
 * certificate. Certificates are built with OpenSSL in a temporary folder that also holds the
 * database.
 */
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "support/ServerProcess.h"
#include "support/TempDir.h"

namespace {

using serversupport::ServerProcess;

// A new key and a certificate it signs itself, for 127.0.0.1, as PEM files.
void MakeCertificate(const std::string& certPath, const std::string& keyPath) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer and subject are the same name, as a self-signed certificate needs; name still belongs
  // to cert, so it is not freed here.
  X509_set_issuer_name(cert, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  // The client connects to an IP address, which is matched against an IP entry among the
  // alternative names.
  X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
  X509_add_ext(cert, san, -1);
  X509_EXTENSION_free(san);
  // Signing comes last because the signature covers the fields and extensions set above.
  X509_sign(cert, key, EVP_sha256());
  FILE* out = std::fopen(certPath.c_str(), "w");
  PEM_write_X509(out, cert);
  std::fclose(out);
  out = std::fopen(keyPath.c_str(), "w");
  // With no cipher given the key is written unencrypted, so no passphrase is needed to read it.
  PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(out);
  X509_free(cert);
  EVP_PKEY_free(key);
}

TEST(ServerTls, WithACertificateItServesHttpsOnly) {
  testsupport::TempDir folder;
  std::string cert = (folder.Path() / "cert.pem").string();
  std::string key = (folder.Path() / "key.pem").string();
  MakeCertificate(cert, key);
  ServerProcess server({"--listen", "127.0.0.1:0", "--database", "sqlite:" + (folder.Path() / "server.db").string(),
                        "--tls-cert", cert, "--tls-key", key});
  int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.err;
  EXPECT_NE(server.out.find("https://127.0.0.1"), std::string::npos) << server.out;

  httplib::SSLClient secure("127.0.0.1", port);
  // A self-signed certificate is its own authority, so the client can verify the server against
  // the same file.
  secure.set_ca_cert_path(cert.c_str());
  secure.enable_server_certificate_verification(true);
  auto answer = secure.Get("/api/v1/app/version/android");
  ASSERT_TRUE(answer) << httplib::to_string(answer.error());
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, R"({"version":"0.1.0"})");

  httplib::Client plain("127.0.0.1", port);
  plain.set_read_timeout(5, 0);
  auto refused = plain.Get("/api/v1/app/version/android");
  EXPECT_TRUE(!refused || refused->status != 200);
}

TEST(ServerTls, AKeyThatIsNotTheCertificatesIsRefused) {
  testsupport::TempDir folder;
  std::string cert = (folder.Path() / "cert.pem").string();
  std::string key = (folder.Path() / "key.pem").string();
  MakeCertificate(cert, key);
  // Overwrites key.pem, so cert.pem is left beside a key that is not its own; other.pem is not
  // used.
  MakeCertificate((folder.Path() / "other.pem").string(), key);  // a new key under the same name
  std::string out;
  std::string err;
  EXPECT_EQ(serversupport::RunServerProgram(
                {"--listen", "127.0.0.1:0", "--database", "sqlite:" + (folder.Path() / "server.db").string(),
                 "--tls-cert", cert, "--tls-key", key},
                out, err),
            2);
  EXPECT_NE(err.find("cannot be used together"), std::string::npos) << err;
}

}  // namespace
