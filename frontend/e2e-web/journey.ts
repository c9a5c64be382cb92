// One user's way through the web build, written once for every engine: a shared sample blot is
// opened through the upload control, Find Array names its dots, the groups follow the rows, the
// rolling ball measures the background, and the three files are downloaded; then the page is
// loaded afresh and the saved analysis opened through the same control, and its files are
// downloaded once more. Answers every file as the page offered it.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { capturedDownload } from "./downloadCapture";
import { countOf, inEnglish, measured, pressButton, resultColumn } from "./pageActions";
import type { WebPage } from "./webPage";

/** A real blot whose three rows Find Array finds and names in full (e2e/findArray.test.ts). */
export const SAMPLE = "dotblot-asyn-striatum-dark-3rows-tilt4deg-ring-dots.jpg";
export const SAMPLE_SIZE = "1062x850";
/** Its dots: 6, 8 and 7 in rows A, B and C. */
export const SAMPLE_DOTS = 21;

export interface DownloadedFile {
  name: string;
  bytes: Buffer;
}

export interface JourneyFiles {
  resultsCsv: DownloadedFile;
  groupsCsv: DownloadedFile;
  analysis: DownloadedFile;
  /** The notice shown when the analysis was opened again. */
  reopenedNotice: string;
  /** The two CSV files downloaded again after opening the analysis. */
  reopenedResultsCsv: DownloadedFile;
  reopenedGroupsCsv: DownloadedFile;
}

const UPLOAD = '[data-testid="upload-input"]';
const GROUPS = ".results-area .groups-section";

/** The journey in `page`, with the site at `url`; the analysis file is kept in `folder`. */
export async function runJourney(page: WebPage, url: string, folder: string) {
  await page.goto(url);
  await inEnglish(page);
  await page.setFiles(UPLOAD, [
    fileURLToPath(new URL(`../../testdata/${SAMPLE}`, import.meta.url)),
  ]);
  await page.waitFor(`.workspace-columns[data-image-size="${SAMPLE_SIZE}"]`);

  await pressButton(page, "Find Array");
  await countOf(page, ".result-row", SAMPLE_DOTS);
  await pressButton(page, "By row", GROUPS);
  await countOf(page, ".group-summary tbody tr", 3);
  await measured(page);
  const annular = await resultColumn(page, 3);
  await pressButton(page, { contains: "Advanced Settings" });
  await pressButton(page, "Rolling Ball");
  await page.waitUntil(
    "the rolling ball's signals",
    (before) =>
      document.querySelector('.results-area[aria-busy="true"]') === null &&
      [...document.querySelectorAll(".result-row td:nth-child(3)")].some(
        (cell, i) => cell.textContent !== before[i],
      ),
    annular,
  );

  await pressButton(page, "Download CSV");
  const resultsCsv = await capturedDownload(page, 0);
  await pressButton(page, "Download groups CSV");
  const groupsCsv = await capturedDownload(page, 1);
  await pressButton(page, "Save Analysis");
  const analysis = await capturedDownload(page, 2);

  // A new page, nothing in it: the analysis file alone must bring everything back.
  const saved = join(folder, `${page.engine}-${analysis.name}`);
  writeFileSync(saved, analysis.bytes);
  await page.reload();
  await inEnglish(page);
  await page.setFiles(UPLOAD, [saved]);
  await page.waitFor('[data-notice="rowsEqual"]');
  const reopenedNotice = await page.evaluate(
    () => document.querySelector(".analysis-notice__text")?.textContent ?? "",
    undefined,
  );
  await measured(page);
  await pressButton(page, "Download CSV");
  const reopenedResultsCsv = await capturedDownload(page, 0);
  await pressButton(page, "Download groups CSV");
  const reopenedGroupsCsv = await capturedDownload(page, 1);
  return {
    resultsCsv,
    groupsCsv,
    analysis,
    reopenedNotice,
    reopenedResultsCsv,
    reopenedGroupsCsv,
  } satisfies JourneyFiles;
}
