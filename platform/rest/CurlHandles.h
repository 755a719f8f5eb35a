#pragma once
// Owning handles for the C objects the REST layer works with. Each one is released by its own
// library's function, exactly once, whatever way the scope is left.
#include <curl/curl.h>

#include <memory>
#include <type_traits>

namespace wik::rest {

struct CurlEasyCleanup {
    void operator()(CURL *handle) const noexcept { curl_easy_cleanup(handle); }
};
using CurlPtr = std::unique_ptr<CURL, CurlEasyCleanup>;

struct CurlSlistFree {
    void operator()(curl_slist *list) const noexcept { curl_slist_free_all(list); }
};
using SlistPtr = std::unique_ptr<curl_slist, CurlSlistFree>;

} // namespace wik::rest
