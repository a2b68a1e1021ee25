#include "backends/web/web_service_client.h"

#include <utility>

#include <emscripten/emscripten.h>

#include "backends/web/web_page.h"
#include "backends/web/web_settings.h"
#include "service/device/service_address.h"
#include "service/device/service_device.h"

namespace zk::web {

namespace {
WebFetch::Limits LimitsOf(const WebServiceClient::Options& o) {
  WebFetch::Limits limits;
  limits.totalTimeoutMs = o.totalTimeoutMs;
  limits.maxBodyBytes = o.maxAnswerBytes;
  return limits;
}

std::string WithoutTrailingSlashes(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// A browser shows a page nothing of why an exchange failed. The page asks the service's health
// address once more without reading the answer (a request the service need not allow): when
// that arrives the server is there and its certificate accepted, so it refused this page's
// origin; otherwise it is out of reach or its certificate not yet accepted. The notice says
// which, and what to do about it.
EM_JS(void, zk_tell_service_failure, (const char* base, const char* error), {
  const service = UTF8ToString(base);
  const why = UTF8ToString(error);
  const origin = window.location.origin;
  const say = (text) => {
    console.warn(text);
    if (window.zarnikPage) window.zarnikPage.notice(text);
  };
  const unreachable = () => say('The game service at ' + service + ' does not answer this page (' + why + '). If it uses a ' +
    'certificate of its own, open ' + service + '/v1/health once in this browser and accept it.');
  if (why.indexOf('timed out') >= 0) return unreachable();
  fetch(service + '/v1/health', { mode: 'no-cors', cache: 'no-store', credentials: 'omit' }).then(
    () => say('The game service at ' + service + ' refuses this page (403: its address ' + origin +
              ' is not among the pages it answers). Start the service with --allow-origin ' + origin +
              ', or open the game from an address it answers.'),
    unreachable);
});
}  // namespace

// options_ is declared before fetch_, so the limits are read from options that are already filled
// in.
WebServiceClient::WebServiceClient(Options options) : options_(std::move(options)), fetch_(LimitsOf(options_)) {
  // Request paths are appended directly to this address, so it must lose its trailing slashes
  // before the first request.
  options_.baseUrl = WithoutTrailingSlashes(options_.baseUrl);
  if (auto kept = ReadPageStorage(SessionKey(options_.baseUrl))) RestoreSession(*kept);
}

std::string WebServiceClient::SessionKey(const std::string& baseUrl) {
  return "zarnik.service-session " + WithoutTrailingSlashes(baseUrl);
}

void WebServiceClient::StoreSession(const std::string& session) {
  // An empty session removes the stored entry, because WritePageStorage treats empty text as
  // removal.
  WritePageStorage(SessionKey(options_.baseUrl), session);
}

void WebServiceClient::Transmit(Request request, AnswerDone done) {
  WebFetch::Exchange exchange;
  exchange.method = std::move(request.method);
  exchange.url = options_.baseUrl + request.path;
  exchange.headers = std::move(request.headers);
  exchange.body = std::move(request.body);
  fetch_.Send(std::move(exchange), [this, done = std::move(done)](const WebFetch::Reply& r) {
    // A refused certificate or origin fails as if the server were not there; the page finds
    // out which and says once what the player can do about it.
    if (r.status == 0 && !toldUnreachable_) {
      toldUnreachable_ = true;
      zk_tell_service_failure(options_.baseUrl.c_str(), r.error.c_str());
    }
    done(MakeAnswer(r.status, r.body, r.error));
  });
}

void WebServiceClient::Poll() {
  for (auto& answer : TakeLater()) answer();
  fetch_.Poll();
}

std::shared_ptr<engine::GameServiceDevice> MakePageService(const engine::GameServiceContext& context,
                                                           std::string& error) {
  auto setting = context.settings.find("serviceUrl");
  std::string notice;
  const std::string url =
      service::ChooseServiceUrl(PageParameter("service"), setting == context.settings.end() ? "" : setting->second, notice);
  if (!notice.empty()) ShowPageNotice(notice);
  if (url.empty()) return engine::MakeGameService("offline", context, error);
  std::string refused;
  // An unusable address ends in the offline service plus a notice, not in a failed start.
  if (!service::RemoteApi::CheckUrl(url, refused)) {
    ShowPageNotice("The game plays offline: " + refused + ".");
    return engine::MakeGameService("offline", context, error);
  }
  if (context.log) context.log("zarnik: the game service is the server at " + WithoutTrailingSlashes(url));
  // Only the address is given, so the defaults apply: 10000 ms per exchange and 1u << 20 = 1048576
  // bytes per answer.
  return std::make_shared<service::ServiceDevice>(std::make_shared<WebServiceClient>(WebServiceClient::Options{url}));
}

}  // namespace zk::web
