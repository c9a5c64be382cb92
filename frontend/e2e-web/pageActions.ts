// The user's actions the journey needs, in terms every engine's driver offers: a button found
// by what it says (as a user finds it), marked so that the driver's CSS selector can click it
// for real; the language switch; the wait for the measurements to settle.
import type { WebPage } from "./webPage";

/** A button's text: exactly this, or containing it (for a label with an icon and an arrow). */
export type ButtonText = string | { contains: string };

let marks = 0;

/** Clicks the enabled button inside `scope` that says `text`, once there is one. */
export async function pressButton(page: WebPage, text: ButtonText, scope = "body") {
  const mark = String(++marks);
  const wanted = typeof text === "string" ? { exact: text } : text;
  await page.waitUntil(
    `button ${JSON.stringify(text)} in ${scope}`,
    ([where, want, id]) => {
      const button = [...document.querySelectorAll<HTMLButtonElement>(`${where} button`)].find(
        (candidate) => {
          const label = (candidate.textContent ?? "").trim();
          return want.exact !== undefined ? label === want.exact : label.includes(want.contains!);
        },
      );
      if (!button || button.disabled) return false;
      button.dataset.e2ePress = id;
      return true;
    },
    [scope, wanted as { exact?: string; contains?: string }, mark] as const,
  );
  await page.click(`[data-e2e-press="${mark}"]`);
}

/** Switches the interface to English, unless it is already. */
export async function inEnglish(page: WebPage) {
  const current = await page.waitUntil(
    "the language button",
    () =>
      [...document.querySelectorAll(".frame-header button")]
        .map((button) => button.textContent?.trim())
        .find((label) => label === "English" || label === "繁體中文"),
    undefined,
  );
  if (current === "English") await pressButton(page, "English", ".frame-header");
  await page.waitForText(".frame-header button", "繁體中文");
}

/** The texts of the cells in column `column` (from 1) of the results table's rows. */
export const resultColumn = (page: WebPage, column: number) =>
  page.evaluate(
    (nth) =>
      [...document.querySelectorAll(`.result-row td:nth-child(${nth})`)].map(
        (cell) => cell.textContent ?? "",
      ),
    column,
  );

/** Waits until no measurement is pending, so that the rows on screen belong to the inputs. */
export const measured = (page: WebPage) =>
  page.waitUntil(
    "the measurements",
    () =>
      document.querySelector(".result-row") !== null &&
      document.querySelector('.results-area[aria-busy="true"]') === null,
    undefined,
  );

/** Waits until exactly `count` elements match `selector`. */
export const countOf = (page: WebPage, selector: string, count: number) =>
  page.waitUntil(
    `${count} × ${selector}`,
    ([css, wanted]) => document.querySelectorAll(css).length === wanted,
    [selector, count] as const,
  );
