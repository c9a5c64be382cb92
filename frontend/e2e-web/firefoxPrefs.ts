// Preferences for the Firefox ESR of the tests: a fresh profile that asks nobody outside this
// machine for anything. puppeteer-core writes its own defaults for automation first (no first
// run pages, no safe browsing, no app update); these are the ones this suite relies on, named
// here so that the guarantee does not hang on another package's list. Last, every address that
// is not loopback goes to the proxy at `proxy` (by default a port where nothing listens; the
// tests' trap, outsideTrap.ts), so a request the list forgot never leaves this machine.

const NOWHERE = "http://127.0.0.1:9/";

export function firefoxPrefs(
  downloadFolder: string,
  proxy = "127.0.0.1:9",
): Record<string, string | number | boolean> {
  const [proxyHost, proxyPort] = proxy.split(":");
  return {
    // Updates of the browser, its add-ons, search engines, blocklists and remote settings.
    "app.update.disabledForTesting": true,
    "app.update.auto": false,
    "app.update.url": NOWHERE,
    "extensions.update.enabled": false,
    "extensions.getAddons.cache.enabled": false,
    "extensions.systemAddon.update.enabled": false,
    "extensions.blocklist.enabled": false,
    "browser.search.update": false,
    "services.settings.server": NOWHERE,
    "media.gmp-manager.updateEnabled": false,
    "media.gmp-manager.url": NOWHERE,
    // Telemetry, health reports, studies, crash reports.
    "toolkit.telemetry.enabled": false,
    "toolkit.telemetry.unified": false,
    "toolkit.telemetry.server": NOWHERE,
    "toolkit.telemetry.archive.enabled": false,
    "datareporting.policy.dataSubmissionEnabled": false,
    "datareporting.healthreport.uploadEnabled": false,
    "app.shield.optoutstudies.enabled": false,
    "app.normandy.enabled": false,
    "app.normandy.api_url": "",
    "breakpad.reportURL": "",
    "browser.tabs.crashReporting.sendReport": false,
    // Safe browsing lists and lookups.
    "browser.safebrowsing.malware.enabled": false,
    "browser.safebrowsing.phishing.enabled": false,
    "browser.safebrowsing.downloads.enabled": false,
    "browser.safebrowsing.downloads.remote.enabled": false,
    "browser.safebrowsing.provider.google.updateURL": "",
    "browser.safebrowsing.provider.google4.updateURL": "",
    "browser.safebrowsing.provider.mozilla.updateURL": "",
    // Captive portal and connectivity checks, DNS over HTTPS, push, geolocation, speculation.
    "network.captive-portal-service.enabled": false,
    "captivedetect.canonicalURL": "",
    "network.connectivity-service.enabled": false,
    "network.trr.mode": 5,
    "dom.push.enabled": false,
    "dom.push.connection.enabled": false,
    "geo.enabled": false,
    "network.prefetch-next": false,
    "network.dns.disablePrefetch": true,
    "network.http.speculative-parallel-limit": 0,
    "browser.urlbar.speculativeConnect.enabled": false,
    "network.predictor.enabled": false,
    // New tab, start page and their feeds.
    "browser.startup.page": 0,
    "browser.startup.homepage": "about:blank",
    "browser.newtabpage.enabled": false,
    "browser.newtabpage.activity-stream.feeds.system.topstories": false,
    "browser.newtabpage.activity-stream.feeds.snippets": false,
    "browser.newtabpage.activity-stream.telemetry": false,
    "browser.ping-centre.telemetry": false,
    "browser.aboutHomeSnippets.updateUrl": "",
    "browser.contentblocking.report.lockwise.enabled": false,
    "identity.fxaccounts.enabled": false,
    "browser.translations.enable": false,
    // Downloads go to the test's own folder, without asking.
    "browser.download.folderList": 2,
    "browser.download.dir": downloadFolder,
    "browser.download.useDownloadDir": true,
    "browser.download.always_ask_before_handling_new_types": false,
    "browser.download.alwaysOpenPanel": false,
    // Whatever is left: every address but loopback to the proxy.
    "network.proxy.type": 1,
    "network.proxy.http": proxyHost!,
    "network.proxy.http_port": Number(proxyPort),
    "network.proxy.ssl": proxyHost!,
    "network.proxy.ssl_port": Number(proxyPort),
    "network.proxy.no_proxies_on": "",
    "network.proxy.allow_hijacking_localhost": false,
  };
}
