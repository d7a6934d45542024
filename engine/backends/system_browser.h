// The desktop's way to show a web page: the user's browser, through xdg-open.
#pragma once
#include <string>
#include <string_view>

namespace engine {

// True for an address the desktop may hand to the browser: http:// or https:// (either case)
// followed by printable ASCII only, at most 8 KB. Anything else (file:, javascript:, an address
// with spaces or control characters) is never opened.
bool IsBrowserAddress(std::string_view url);

// Starts `xdg-open URL` (found on PATH, run without a shell, input from /dev/null) and returns
// without waiting for it; the child is reaped when it ends. False, with the reason in `why`, when
// the address is not a browser address or xdg-open cannot be started.
bool OpenInSystemBrowser(const std::string& url, std::string& why);

}  // namespace engine
