// The school server's reading of a request, from the bytes on the wire to the fields a handler
// takes: the connection gate's framing (the same however the bytes are split as they come), the
// HTTP layer's parsing of the framed request, and the form (URL-encoded or multipart), the
// Idempotency-Key and the byte range read from it. Whatever the bytes, nothing crashes, a reply
// goes out, a request the handler saw was taken whole as the gate framed it, and what is read
// keeps its promises.
#include <httplib.h>

#include <string>

#include "server/arrived_stream.h"
#include "server/connection_gate.h"
#include "server/errors.h"
#include "server/form.h"
#include "server/idempotency.h"
#include "server/media.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr size_t kMaxBody = 1 << 20;

// The request's bytes to read, as the gate hands them to a worker; the reply's bytes as written.
class MemoryStream : public server::ArrivedStream {
  public:
    explicit MemoryStream(std::string_view bytes) : ArrivedStream(-1, bytes) {}
    bool is_writable() const override { return true; }
    ssize_t write(const char* ptr, size_t size) override {
        written.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.2";
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 8080;
    }
    std::string written;
};

template <typename Read>
void Quietly(Read read) {
    try {
        read();
    } catch (const server::ApiFailure&) {
        // A refusal is an answer too.
    }
}

void ReadAsAHandlerWould(const httplib::Request& request) {
    Quietly([&] {
        server::Form form(request);
        for (const char* name : {"token", "point_id", "score", "create_time", "file", "x"}) {
            if (!form.Has(name)) continue;
            Quietly([&] { FUZZ_CHECK(!form.Text(name).empty()); });
            Quietly([&] { (void)form.Integer(name); });
            Quietly([&] { FUZZ_CHECK(std::isfinite(form.Number(name))); });
            Quietly([&] { FUZZ_CHECK(server::IsLocalTime(form.LocalTime(name))); });
            Quietly([&] { (void)form.Flag(name); });
        }
        Quietly([&] { (void)form.File("file"); });
    });
    Quietly([&] {
        if (auto post = server::IdempotencyOf(request, request.path)) {
            FUZZ_CHECK(!post->key.empty() && post->key.size() <= 128);
            for (char c : post->key) FUZZ_CHECK(c > ' ' && c < 127);
        }
    });
    if (request.ranges.size() == 1) {
        for (size_t size : {size_t{0}, size_t{1}, size_t{1000}}) {
            const auto range = server::SatisfiableRange(request.ranges.front(), size);
            if (range)
                FUZZ_CHECK(range->first >= 0 && range->first <= range->second &&
                           static_cast<size_t>(range->second) < size);
        }
    }
}

class Server : public httplib::Server {
  public:
    Server() {
        set_payload_max_length(kMaxBody);
        auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            handled_post = request.method == "POST";
            ReadAsAHandlerWould(request);
            response.set_content("{}", "application/json");
        };
        Post(".*", handler);
        Get(".*", handler);
    }
    // Serves the request at the start of `bytes`: what was read of it and what was written.
    MemoryStream Serve(std::string_view bytes) {
        MemoryStream stream(bytes);
        bool closed = false;
        handled_post = false;
        process_request(stream, true, closed, nullptr);
        return stream;
    }
    bool handled_post = false;  // a post reached its handler, its body read
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using State = server::RequestFraming::State;
    // The first byte tells where the bytes are split as they arrive; the rest is the request.
    if (size == 0) return 0;
    const std::string_view bytes = fuzz::Text(data + 1, size - 1);
    const auto whole = server::FrameRequest(bytes, kMaxBody);
    if (whole.state == State::kWhole)
        FUZZ_CHECK(whole.head_length > 0 && whole.head_length <= whole.length &&
                   whole.length <= bytes.size());
    const size_t split = bytes.empty() ? 0 : data[0] * bytes.size() / 256;
    const auto first = server::FrameRequest(bytes.substr(0, split), kMaxBody);
    if (first.state == State::kIncomplete) {
        const auto resumed = server::FrameRequest(bytes, kMaxBody, first);
        FUZZ_CHECK(resumed.state == whole.state);
        FUZZ_CHECK(whole.state != State::kWhole || resumed.length == whole.length);
    } else {
        FUZZ_CHECK(first.state == whole.state || split < bytes.size());
    }
    if (whole.state == State::kIncomplete) return 0;

    static Server server;
    const std::string_view request =
        whole.state == State::kWhole ? bytes.substr(0, whole.length) : bytes;
    const MemoryStream served = server.Serve(request);
    FUZZ_CHECK(served.written.rfind("HTTP/1.1 ", 0) == 0);
    // The gate and the layer agree where a post ends (where they do not, the server closes the
    // connection after it rather than read the next request from the wrong place).
    if (whole.state == State::kWhole && server.handled_post)
        FUZZ_CHECK(served.consumed() == whole.length);
    return 0;
}
