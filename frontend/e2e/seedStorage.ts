// Stored values put in place before the interface first starts on a page.
import type { Page } from "playwright-core";

/**
 * Writes the items into the origin's storage before the page's own code runs, and only once
 * per tab, so that a reload sees what the interface itself stored since. Each call keeps its
 * own mark (named by its keys), so that two seedings of one page both take effect.
 */
export function seedStorage(page: Page, items: Record<string, string>) {
  return page.addInitScript((entries) => {
    const mark = `seeded:${JSON.stringify(entries.map(([key]) => key))}`;
    if (sessionStorage.getItem(mark)) return;
    sessionStorage.setItem(mark, "1");
    for (const [key, value] of entries) localStorage.setItem(key, value);
  }, Object.entries(items));
}
