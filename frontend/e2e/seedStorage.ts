// Stored values put in place before the interface first starts on a page.
import type { Page } from "playwright-core";

/**
 * Writes the items into the origin's storage before the page's own code runs, and only once
 * per tab, so that a reload sees what the interface itself stored since.
 */
export function seedStorage(page: Page, items: Record<string, string>) {
  return page.addInitScript((entries) => {
    if (sessionStorage.getItem("seeded")) return;
    sessionStorage.setItem("seeded", "1");
    for (const [key, value] of entries) localStorage.setItem(key, value);
  }, Object.entries(items));
}
