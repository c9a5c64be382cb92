// The colour theme: read from and written to the web view's persistent storage, and shown
// on <html> as `data-theme` so that the style sheet can switch its palette.
export type Theme = "light" | "dark";

export const THEME_STORAGE_KEY = "quorvel-theme";

// The storage getter is passed in because merely touching `localStorage` can throw when
// the web view refuses storage.
export type StorageSource = () => Pick<Storage, "getItem" | "setItem">;

const browserStorage: StorageSource = () => window.localStorage;

/** Exactly "dark" gives the dark theme; any other value, none, or unreadable storage gives light. */
export function readStoredTheme(storage: StorageSource = browserStorage): Theme {
  try {
    return storage().getItem(THEME_STORAGE_KEY) === "dark" ? "dark" : "light";
  } catch {
    return "light";
  }
}

/** Stores the theme; a storage failure only costs persistence, the theme stays in memory. */
export function storeTheme(theme: Theme, storage: StorageSource = browserStorage): void {
  try {
    storage().setItem(THEME_STORAGE_KEY, theme);
  } catch {
    // Nothing to show: the theme still applies for this run.
  }
}

export function applyTheme(theme: Theme, root: HTMLElement = document.documentElement): void {
  root.setAttribute("data-theme", theme);
}
