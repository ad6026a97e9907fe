/*
 * Downloads one address on a worker thread while the owner watches an atomic state. StartDownload
 * sets the fields and launches Work, which follows redirects itself through Request, judges the
 * result and stores the state last. That release store, paired with the acquire in Poll, lets the
 * owner read _data, _error and _status without a lock once finished or failed is seen.
 * CancelDownload and the destructor raise _cancel, which a transfer looks at between polls, and
 * then join the thread.
 */
#include "web_fetch/download_helper.h"

#include "curl_calls/curl_library.h"
#include "web_fetch/web_common.h"

#include <algorithm>
#include <chrono>

namespace net {

namespace {

// How often a waiting download looks at its cancel flag.
constexpr int k_poll_ms = 20;
// Bounds on what a caller may ask for.
constexpr long k_max_time_ms = 120000;
// Three redirects make at most four requests; a fourth redirect is an error.
constexpr long k_max_redirects = 3;

struct Sink {
    std::string* data;
    std::size_t cap;
    bool too_large = false;
};

// libcurl's write callback; returning less than the length offered ends the transfer. The cap is
// tested before appending: with a cap of 100 and 90 bytes held, a piece of 10 is kept and one of
// 11 refused.
std::size_t Keep(char* bytes, std::size_t size, std::size_t count, void* user)
{
    auto& sink = *static_cast<Sink*>(user);
    const std::size_t length = size * count;
    if (sink.data->size() + length > sink.cap) {
        sink.too_large = true;
        return 0; // ends the transfer with a write error
    }
    sink.data->append(bytes, length);
    return length;
}

// The lower bound matters too: libcurl takes a total time-out of 0 as none, so a used-up or
// negative remainder becomes 1 ms. 200000 becomes 120000.
long Clamp(long ms)
{
    return std::clamp(ms, 1L, k_max_time_ms);
}

// What one request answered.
struct Answer {
    CURLcode code = CURLE_FAILED_INIT;
    long status = 0;
    // Where a 3xx answer sends the client; empty for none.
    std::string redirect;
};

// One request, without following a redirect, polling the cancel flag; the body
// goes to the sink.
Answer Request(const curl_calls::CurlLibrary& curl, CURL* easy, CURLM* multi, const std::string& address,
    long connect_ms, long total_ms, Sink& sink, const std::atomic<bool>& cancel)
{
    Answer answer;
    curl.easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Each redirect is checked here before it is followed (no downgrade to plain HTTP).
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connect_ms);
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, total_ms);
    curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.cap));
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, Keep);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.multi_add_handle(multi, easy);
    int running = 1;
    while (running != 0 && !cancel.load(std::memory_order_acquire)) {
        if (curl.multi_perform(multi, &running) != CURLM_OK)
            break;
        // Returns sooner when the socket has work, so k_poll_ms is the longest wait here before
        // the cancel flag is read again.
        if (running != 0)
            curl.multi_poll(multi, nullptr, 0, k_poll_ms, nullptr);
    }
    int left = 0;
    while (CURLMsg* message = curl.multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            answer.code = message->data.result;
    }
    // Set after the messages are read, so a cancel wins over a result that has just arrived and no
    // redirect is followed.
    if (cancel.load(std::memory_order_acquire))
        answer.code = CURLE_ABORTED_BY_CALLBACK;
    curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &answer.status);
    const char* next = nullptr;
    if (answer.code == CURLE_OK && answer.status >= 300 && answer.status <= 399
        && curl.easy_getinfo(easy, CURLINFO_REDIRECT_URL, &next) == CURLE_OK && next)
        answer.redirect = next;
    curl.multi_remove_handle(multi, easy);
    return answer;
}

} // namespace

DownloadHelper::~DownloadHelper()
{
    _cancel.store(true, std::memory_order_release);
    Join();
}

void DownloadHelper::Join()
{
    if (_thread.joinable())
        _thread.join();
}

bool DownloadHelper::StartDownload(const std::string& address, const DownloadLimits& limits, Check check)
{
    if (IsDownloading() || !WebCommon::IsSecureWebAddress(address))
        return false;
    // A worker that has ended but was not joined is still joinable, and assigning over it would
    // terminate the program.
    Join();
    _address = address;
    _limits = limits;
    _check = std::move(check);
    _data.clear();
    _error.clear();
    _status = 0;
    _cancel.store(false, std::memory_order_release);
    // Stored before the thread starts; later it could overwrite the worker's finished or failed.
    _state.store(downloading, std::memory_order_release);
    _thread = std::thread([this] { Work(); });
    return true;
}

bool DownloadHelper::CancelDownload()
{
    _cancel.store(true, std::memory_order_release);
    // The worker's last act is storing finished or failed, so idle must wait until it has ended.
    // This also waits out a check that is running.
    Join();
    _state.store(idle, std::memory_order_release);
    _data.clear();
    _error.clear();
    _status = 0;
    return true;
}

DownloadHelper::State DownloadHelper::Poll()
{
    const auto state = static_cast<State>(_state.load(std::memory_order_acquire));
    if (state == finished || state == failed)
        Join(); // the worker has stored its last word and is returning
    return state;
}

void DownloadHelper::Work()
{
    std::string data;
    Sink sink { &data, _limits.max_bytes };
    Answer answer;
    std::string error;
    const curl_calls::CurlLibrary* curl = curl_calls::CurlLibrary::Get(&error);
    CURL* easy = curl ? curl->easy_init() : nullptr;
    CURLM* multi = curl ? curl->multi_init() : nullptr;
    if (easy != nullptr && multi != nullptr) {
        const long total_ms = Clamp(_limits.total_ms);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(total_ms);
        std::string address = _address;
        for (long hops = 0;; ++hops) {
            // All hops share one deadline: of 20000 ms in total, a first answer that took 15000
            // leaves the next request 5000.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now())
                                  .count();
            // The body of a redirect answer must neither count towards the cap nor reach the
            // result.
            data.clear();
            answer = Request(*curl, easy, multi, address, Clamp(_limits.connect_ms),
                Clamp(static_cast<long>(left)), sink, _cancel);
            if (answer.redirect.empty())
                break;
            if (hops == k_max_redirects) {
                error = "more than " + std::to_string(k_max_redirects) + " redirects";
                break;
            }
            if (!WebCommon::IsSecureWebAddress(answer.redirect)) {
                error = "refused a redirect to " + answer.redirect + " (not HTTPS)";
                break;
            }
            address = answer.redirect;
        }
    }
    if (multi != nullptr)
        curl->multi_cleanup(multi);
    if (easy != nullptr)
        curl->easy_cleanup(easy);

    // Size is tested first because passing the cap also shows up as a plain write error in the
    // code. The check sees only complete 2xx bodies.
    if (error.empty()) {
        if (sink.too_large || answer.code == CURLE_FILESIZE_EXCEEDED)
            error = "more than " + std::to_string(_limits.max_bytes) + " bytes";
        else if (answer.code != CURLE_OK)
            error = curl->easy_strerror(answer.code);
        else if (answer.status < 200 || answer.status > 299)
            error = "HTTP status " + std::to_string(answer.status);
        else if (_check)
            error = _check(data);
    }
    _status = answer.status;
    _error = error;
    _data = error.empty() ? std::move(data) : std::string();
    _state.store(error.empty() ? finished : failed, std::memory_order_release);
}

} // namespace net
