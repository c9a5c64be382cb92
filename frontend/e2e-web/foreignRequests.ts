// The addresses a browser asked for that lie outside the site: anything but the site's own
// origin (blob: addresses of the site included) and data: addresses, which fetch nothing.
export function foreignRequests(urls: readonly string[], siteOrigin: string): string[] {
  return urls.filter((url) => {
    const parsed = new URL(url);
    return parsed.protocol !== "data:" && parsed.origin !== siteOrigin;
  });
}
