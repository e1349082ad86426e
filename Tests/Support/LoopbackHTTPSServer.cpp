/*
 * Serves scripted HTTPS answers to a test's client from a background thread. The constructor makes
 * the certificate, TLS context and listening socket, then starts the thread, which takes one
 * connection at a time through handshake, parsing, recording and answer. The number of requests
 * recorded so far picks the next script entry. The mutex guards what both threads touch: the
 * recorded requests, the connection count, the current socket and the stop flag. The destructor
 * sets that flag, wakes whatever the thread is blocked on, and joins it.
 */
#include "Tests/Support/LoopbackHTTPSServer.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace brevora::testing {

namespace {

// Checked before each read, so the buffer can pass it by one read: at most 65536 + 4096 bytes.
constexpr std::size_t largestHead = 64 * 1024;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("Loopback HTTPS server: " + what); }

std::string lowercased(std::string_view text) {
    std::string result(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 307: return "Temporary Redirect";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Keeps the status line complete for other codes: 418 goes out as "418 Status".
    default: return "Status";
    }
}

// False means the connection is no longer usable. Empty data succeeds without calling SSL_write.
bool writeAll(SSL* ssl, std::string_view data) {
    while (!data.empty()) {
        const int written = SSL_write(ssl, data.data(), static_cast<int>(data.size()));
        if (written <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Gives nullopt when the client goes early, the head is too large, or a line or length can't be
// parsed. answer() then drops the connection without recording a request or using up a script
// entry.
std::optional<LoopbackHTTPSServer::Request> readRequest(SSL* ssl) {
    std::string received;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    // The blank line may be split between two reads, so the whole buffer is searched again after
    // each one.
    while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
        if (received.size() > largestHead) return std::nullopt;
        const int count = SSL_read(ssl, buffer, sizeof buffer);
        if (count <= 0) return std::nullopt;
        received.append(buffer, static_cast<std::size_t>(count));
    }

    LoopbackHTTPSServer::Request request;
    // Leaves out the closing blank line, so the last header line has no line break after it; that
    // is why the searches below accept npos as the end.
    std::string_view head(received.data(), headEnd);
    const auto lineEnd = head.find("\r\n");
    const auto requestLine = head.substr(0, lineEnd);
    const auto firstSpace = requestLine.find(' ');
    const auto secondSpace = requestLine.find(' ', firstSpace + 1);
    // One check covers both searches: with no first space, firstSpace + 1 wraps to 0 and the
    // second search simply starts at the beginning.
    if (firstSpace == std::string_view::npos || secondSpace == std::string_view::npos) return std::nullopt;
    request.method = std::string(requestLine.substr(0, firstSpace));
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so this takes 2 characters from position 4:
    // "/a".
    request.target = std::string(requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1));
    std::size_t contentLength = 0;
    for (auto rest = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
         !rest.empty();) {
        const auto end = rest.find("\r\n");
        const auto line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        const auto value = trimmed(line.substr(colon + 1));
        request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        if (lowercased(line.substr(0, colon)) == "content-length" &&
            std::from_chars(value.data(), value.data() + value.size(), contentLength).ec != std::errc())
            return std::nullopt;
    }

    // The reads above may have gone past the head; whatever follows the four bytes of the blank
    // line already belongs to the body.
    request.body = received.substr(headEnd + 4);
    // Without a Content-Length header the length stays 0 and nothing more is read.
    while (request.body.size() < contentLength) {
        const int count = SSL_read(ssl, buffer, sizeof buffer);
        if (count <= 0) return std::nullopt;
        request.body.append(buffer, static_cast<std::size_t>(count));
    }
    return request;
}

} // namespace

struct LoopbackHTTPSServer::TLS {
    SSL_CTX* context = nullptr;
    // The context is still null if the constructor throws before making it; SSL_CTX_free accepts
    // that.
    ~TLS() { SSL_CTX_free(context); }
};

// A header sent with an empty value gives an empty string, not nullopt.
std::optional<std::string> LoopbackHTTPSServer::Request::header(std::string_view name) const {
    const auto wanted = lowercased(name);
    for (const auto& [key, value] : headers)
        if (lowercased(key) == wanted) return value;
    return std::nullopt;
}

LoopbackHTTPSServer::LoopbackHTTPSServer(const std::filesystem::path& folder, std::vector<Answer> script)
    : certificateFile_(folder / "loopback-certificate.pem"), tls_(std::make_unique<TLS>()),
      script_(std::move(script)) {
    // A client that hangs up while an answer is written must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);

    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    const std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    if (!key || !certificate) fail("couldn't make a key");
    X509_set_version(certificate.get(), X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    // Valid from an hour ago until a day from now, so a client whose clock runs slightly behind
    // still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    // Must come before the extensions: the "hash" key identifier is computed from this public key.
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(certificate.get(), name);
    X509V3_CTX extensions;
    X509V3_set_ctx_nodb(&extensions);
    // The certificate is passed as both issuer and subject, as it signs itself.
    X509V3_set_ctx(&extensions, certificate.get(), certificate.get(), nullptr, nullptr, 0);
    // CA:TRUE lets a client use the certificate as its own trust root. The address is given as an
    // IP alternative name because clients match an IP host against that kind of entry.
    for (const auto& [nid, value] : {std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                                     std::pair{NID_subject_key_identifier, "hash"},
                                     std::pair{NID_subject_alt_name, "IP:127.0.0.1"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &extensions, nid, value);
        if (!extension) fail("couldn't add a certificate extension");
        // Adds a copy at the end of the list, so the extension made here still has to be freed.
        X509_add_ext(certificate.get(), extension, -1);
        X509_EXTENSION_free(extension);
    }
    // Comes after every field and extension is set, since the signature covers them all. The
    // return value is the signature's size, 0 on failure.
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0) fail("couldn't sign the certificate");

    BIO* file = BIO_new_file(certificateFile_.c_str(), "w");
    if (!file || PEM_write_bio_X509(file, certificate.get()) != 1) fail("couldn't write the certificate");
    // Flushes and closes the file, so a client can read the whole certificate once the constructor
    // returns.
    BIO_free(file);

    tls_->context = SSL_CTX_new(TLS_server_method());
    // The context takes its own references to the certificate and key, so the local owners may
    // release theirs when the constructor ends.
    if (!tls_->context || SSL_CTX_set_min_proto_version(tls_->context, TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate(tls_->context, certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(tls_->context, key.get()) != 1)
        fail("couldn't set up TLS");

    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    // The port stays 0 from the zero initialisation, which makes bind choose a free one;
    // getsockname then writes the chosen port back into the address.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        fail("couldn't listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);

    // Started last, because serve() uses the listener, the TLS context and the script at once.
    thread_ = std::thread([this] { serve(); });
}

LoopbackHTTPSServer::~LoopbackHTTPSServer() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the mutex so no connection slips through: serve() either sees the flag before
        // registering a socket, or has already stored the socket for the shutdown below.
        stopping_ = true;
        // Wakes a held answer, or a read, that waits on the client.
        if (connection_ >= 0) ::shutdown(connection_, SHUT_RDWR);
    }
    // Ends the pause between two pieces of a trickled body.
    stopped_.notify_all();
    // Wakes the waiting accept.
    ::shutdown(listener_, SHUT_RDWR);
    // The listener is closed only after this, so the thread can't call accept on a descriptor
    // number that has been reused.
    thread_.join();
    ::close(listener_);
}

std::string LoopbackHTTPSServer::url(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<LoopbackHTTPSServer::Request> LoopbackHTTPSServer::requests() const {
    const std::lock_guard lock(mutex_);
    // A copy made under the lock, so the test can look through it while the thread records more.
    return requests_;
}

std::size_t LoopbackHTTPSServer::connections() const {
    const std::lock_guard lock(mutex_);
    return connections_;
}

bool LoopbackHTTPSServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // Counts all requests since the server started, not since this call, so it returns at once if
    // enough are already there.
    return arrived_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

void LoopbackHTTPSServer::serve() {
    for (;;) {
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) {
            // An interrupted accept is retried; any other error, such as the one after the
            // destructor's shutdown, ends the thread.
            if (errno == EINTR) continue;
            return;
        }
        {
            const std::lock_guard lock(mutex_);
            // The destructor may have run between the accept and this lock.
            if (stopping_) {
                ::close(socket);
                return;
            }
            // Counted before the handshake, so a client that rejects the certificate still counts.
            ++connections_;
            connection_ = socket;
        }
        answer(socket);
        {
            const std::lock_guard lock(mutex_);
            // Forgotten before the close, so the destructor can't shut down a descriptor number
            // that already belongs to something else.
            connection_ = -1;
        }
        ::close(socket);
    }
}

void LoopbackHTTPSServer::answer(int socket) {
    // Freeing this doesn't close the socket, which SSL_set_fd leaves to its owner; serve() closes
    // it afterwards.
    const std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(tls_->context), SSL_free);
    if (!ssl || SSL_set_fd(ssl.get(), socket) != 1 || SSL_accept(ssl.get()) != 1) return;
    auto request = readRequest(ssl.get());
    if (!request) return;

    Answer answer = Answer::reply(500, {}, "The test's script has run out");
    {
        const std::lock_guard lock(mutex_);
        // Looked up before the request is added: with two recorded, the third gets script_[2].
        if (requests_.size() < script_.size()) answer = script_[requests_.size()];
        requests_.push_back(std::move(*request));
    }
    // Comes before the answer is written, so waitForRequests() can return while a silent or
    // trickled answer is still in progress.
    arrived_.notify_all();

    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) + "\r\n";
    for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
    // A trickled answer also announces its full length here, so a client cut off halfway can tell
    // that the body is incomplete.
    head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
    switch (answer.kind) {
    case Answer::Kind::reply:
        if (writeAll(ssl.get(), head + answer.body)) SSL_shutdown(ssl.get());
        break;
    case Answer::Kind::trickle: {
        if (!writeAll(ssl.get(), head)) break;
        for (std::string_view rest = answer.body; !rest.empty();) {
            {
                std::unique_lock lock(mutex_);
                // The wait releases the mutex, so the destructor can set the flag; true means the
                // server is stopping.
                if (stopped_.wait_for(lock, answer.pause, [this] { return stopping_; })) return;
            }
            // A piece size of 0 counts as 1, or the loop would never advance. Ten bytes in pieces
            // of 4 go out as 4, 4 and 2, with a pause before each.
            const auto piece = rest.substr(0, std::max<std::size_t>(answer.piece, 1));
            if (!writeAll(ssl.get(), piece)) return;
            rest.remove_prefix(piece.size());
        }
        SSL_shutdown(ssl.get());
        break;
    }
    case Answer::Kind::silence: {
        char buffer[256];
        // Discards what the client sends and blocks until it closes or the destructor shuts the
        // socket down.
        while (SSL_read(ssl.get(), buffer, sizeof buffer) > 0) {
        }
        break;
    }
    case Answer::Kind::notHTTP:
        // Sent inside the TLS session: the handshake succeeds and only the HTTP parsing fails.
        if (writeAll(ssl.get(), "SSH-2.0-OpenSSH_9.2\r\n")) SSL_shutdown(ssl.get());
        break;
    case Answer::Kind::close:
        // The request has been recorded by now, so the test can still see what was asked.
        SSL_shutdown(ssl.get());
        break;
    }
}

} // namespace brevora::testing
