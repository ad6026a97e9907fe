#include "trophy_net/trophy_sender.h"

#include "curl_calls/curl_library.h"
#include "trophy_net/logger.h"
#include "trophy_net/trophy_message.h"

#include <cmath>

namespace net {

namespace {

constexpr float k_default_timeout = 10.0f;
// More of a reply than this is neither read nor logged.
constexpr std::size_t k_reply_cap = 64 * 1024;
// How often a waiting exchange looks at the cancel flag.
constexpr int k_poll_ms = 20;

bool IsAuthority(const std::string& text)
{
    if (text.empty())
        return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 32 || byte >= 127 || c == '/' || c == '@' || c == '?' || c == '#' || c == '\\')
            return false;
    }
    return true;
}

bool IsLoopback(const std::string& authority)
{
    static const std::string k_loopback = "127.0.0.1";
    if (authority.compare(0, k_loopback.size(), k_loopback) != 0)
        return false;
    if (authority.size() == k_loopback.size())
        return true;
    if (authority[k_loopback.size()] != ':' || authority.size() == k_loopback.size() + 1)
        return false;
    for (std::size_t i = k_loopback.size() + 1; i < authority.size(); ++i) {
        if (authority[i] < '0' || authority[i] > '9')
            return false;
    }
    return true;
}

bool IsPath(const std::string& uri)
{
    for (const char c : uri) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 32 || byte >= 127)
            return false;
    }
    return true;
}

std::size_t KeepReply(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& reply = *static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    if (reply.size() < k_reply_cap)
        reply.append(data, std::min(bytes, k_reply_cap - reply.size()));
    return bytes;
}

int ResultOfTransfer(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return TIMEOUT;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return NOCONNECTION;
    default:
        // A reply that is no HTTP, is cut short or cannot be decoded.
        return SYSTEMERROR;
    }
}

} // namespace

TrophySender::TrophySender() = default;

TrophySender::~TrophySender()
{
    if (_state.load(std::memory_order_acquire) == 1 && _logger != nullptr)
        _logger->Write("error: trophy sender is deleted, but thread still sending data to server.");
    _cancel.store(true, std::memory_order_release);
    if (_thread.joinable())
        _thread.join();
}

void TrophySender::Send(
    const TrophyData& data, const std::string& host, const std::string& uri, ILogger* logger, float timeout)
{
    if (_state.load(std::memory_order_acquire) == 1) {
        if (logger != nullptr)
            logger->Write("\nWarning: already sending data!\n");
        return;
    }
    // The previous run has stored 2 and is about to end.
    if (_thread.joinable())
        _thread.join();
    // Sending from here on, so a second Send before the worker begins is refused too.
    _state.store(1, std::memory_order_release);
    _data = data;
    _host = host;
    _uri = uri;
    _logger = logger;
    _timeout = timeout;
    _cancel.store(false, std::memory_order_release);
    _thread = std::thread(ThreadWork, this);
}

std::string TrophySender::MakeUrl(const std::string& host, const std::string& uri)
{
    static const std::string k_https = "https://";
    static const std::string k_http = "http://";
    std::string url;
    if (host.compare(0, k_https.size(), k_https) == 0) {
        if (!IsAuthority(host.substr(k_https.size())))
            return std::string();
        url = host;
    } else if (host.compare(0, k_http.size(), k_http) == 0) {
        // Plain HTTP carries the digest readable: only for a service on this machine.
        if (!IsLoopback(host.substr(k_http.size())))
            return std::string();
        url = host;
    } else {
        if (!IsAuthority(host))
            return std::string();
        url = k_https + host;
    }
    if (!IsPath(uri))
        return std::string();
    if (uri.empty() || uri[0] != '/')
        url += '/';
    return url + uri;
}

void TrophySender::ThreadWork(TrophySender* sender)
{
    sender->Exchange();
}

void TrophySender::Exchange()
{
    _state.store(1, std::memory_order_release);
    const std::string body = TrophyMessage::BuildBody(_data, false);
    if (_logger != nullptr) {
        _logger->Write("\n----DATA-BEGIN---------------------------------------------\n");
        _logger->Write(TrophyMessage::BuildBody(_data, true));
        _logger->Write("\n----DATA-END-----------------------------------------------\n");
    }
    const std::string encoded = TrophyMessage::Encode(body);
    const std::string url = MakeUrl(_host, _uri);

    int result = NOCONNECTION;
    std::string reply_url;
    long status = 0;
    std::string reply;
    std::string why;
    const curl_calls::CurlLibrary* curl = url.empty() ? nullptr : curl_calls::CurlLibrary::Get(&why);
    if (url.empty()) {
        Log("\nrefused: the trophy service must be reached over HTTPS\n");
    } else if (!curl) {
        Log("\nexchange failed: " + why + "\n");
    } else {
        const float seconds = std::isfinite(_timeout) && _timeout > 0.0f ? _timeout : k_default_timeout;
        const long timeout_ms = static_cast<long>(std::fmin(seconds, 3600.0f) * 1000.0f);
        CURL* easy = curl->easy_init();
        CURLM* multi = curl->multi_init();
        curl_slist* headers = nullptr;
        headers = curl->slist_append(headers, "Accept: */*");
        headers = curl->slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
        // No wait for a "100 Continue" the service may never send.
        headers = curl->slist_append(headers, "Expect:");
        CURLcode code = CURLE_FAILED_INIT;
        if (easy != nullptr && multi != nullptr && headers != nullptr) {
            curl->easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
            curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
            curl->easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
            curl->easy_setopt(easy, CURLOPT_POST, 1L);
            curl->easy_setopt(easy, CURLOPT_POSTFIELDS, encoded.data());
            curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(encoded.size()));
            curl->easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
            curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
            curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!_ca_file.empty())
                curl->easy_setopt(easy, CURLOPT_CAINFO, _ca_file.c_str());
            curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout_ms);
            curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
            curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, KeepReply);
            curl->easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
            curl->multi_add_handle(multi, easy);
            int running = 1;
            while (running != 0 && !_cancel.load(std::memory_order_acquire)) {
                if (curl->multi_perform(multi, &running) != CURLM_OK)
                    break;
                if (running != 0)
                    curl->multi_poll(multi, nullptr, 0, k_poll_ms, nullptr);
            }
            int left = 0;
            while (CURLMsg* message = curl->multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE)
                    code = message->data.result;
            }
            if (_cancel.load(std::memory_order_acquire))
                code = CURLE_ABORTED_BY_CALLBACK;
            curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            curl->multi_remove_handle(multi, easy);
        }
        curl->slist_free_all(headers);
        if (multi != nullptr)
            curl->multi_cleanup(multi);
        if (easy != nullptr)
            curl->easy_cleanup(easy);
        if (code == CURLE_OK) {
            result = TrophyMessage::ResultOf(status, reply, reply_url);
        } else {
            result = ResultOfTransfer(code);
            Log(std::string("\nexchange failed: ") + curl->easy_strerror(code) + "\n");
        }
    }
    Log("\nserver return(status): " + std::to_string(status) + "\nserver message(body): " + reply + "\n");
    _result = result;
    _url = reply_url;
    _state.store(2, std::memory_order_release);
}

void TrophySender::Log(const std::string& text) const
{
    if (_logger != nullptr)
        _logger->Write(text);
}

} // namespace net
