// The web build's journey in Chromium, Firefox ESR and WebKitGTK: a real blot opened through the
// upload control, Find Array, groups by row, the rolling ball, the results CSV, the groups CSV and
// the analysis file downloaded, the analysis opened again in a fresh page. Each engine must give
// the same bytes, ask nothing of another origin, and find every file it asked for on the server.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { readCsvRows } from "../experiment/csvRead.fixture";
import { analysisTexts } from "../analysis/analysisTexts";
import { comparableAnalysis } from "./analysisComparison";
import { launchChromiumEngine } from "./chromiumEngine";
import { captureDownloads } from "./downloadCapture";
import { launchFirefoxEngine } from "./firefoxEngine";
import { foreignRequests } from "./foreignRequests";
import { runJourney, SAMPLE, SAMPLE_DOTS, type JourneyFiles } from "./journey";
import { startOutsideTrap, type OutsideTrap } from "./outsideTrap";
import { serveStatic, webBuildFolder, type ServedRequest, type StaticServer } from "./staticServer";
import { launchWebkitEngine } from "./webkitEngine";
import type { Engine, EngineName, LaunchOptions, SavedFile } from "./webPage";

const ENGINES: [EngineName, (options: LaunchOptions) => Promise<Engine>][] = [
  ["chromium", launchChromiumEngine],
  ["firefox", launchFirefoxEngine],
  ["webkit", launchWebkitEngine],
];
/** An address beyond loopback, asked for on purpose to show that the trap catches such requests. */
const OUTSIDE = "http://quorvel-outside.invalid/";
const VIEWPORT = { width: 1440, height: 1600 };
/**
 * Firefox reports an eval the content security policy refused as an error of the page, even
 * when the script catches it: the statistics library tests for generator support with eval and
 * falls back when refused, as the policy intends. Every other error counts.
 */
const CAUGHT_EVAL = /^Error: Content-Security-Policy: .* blocked a JavaScript eval/;

interface EngineRun {
  files: JourneyFiles;
  /** What the browser reported requesting; null where the engine cannot say (WebKit). */
  requested: string[] | null;
  /** The page's uncaught errors; null where the engine cannot say (WebKit). */
  errors: string[] | null;
  /** What reached the server during the run. */
  served: ServedRequest[];
  /** What the browser's own download machinery saved, where the driver reads it (Chromium). */
  saved: SavedFile[] | null;
}

const runs = new Map<EngineName, EngineRun>();
let server: StaticServer;
let trap: OutsideTrap;
let folder: string;

beforeAll(async () => {
  server = await serveStatic(webBuildFolder());
  trap = await startOutsideTrap();
  folder = mkdtempSync(join(tmpdir(), "quorvel-web-journey-"));
});
afterAll(async () => {
  await server?.close();
  await trap?.close();
  rmSync(folder, { recursive: true, force: true });
});

const BOM = [0xef, 0xbb, 0xbf];

function csvRows(bytes: Buffer): Record<string, string>[] {
  expect([...bytes.subarray(0, 3)]).toEqual(BOM);
  return readCsvRows(bytes.subarray(3).toString("utf8"));
}

describe.each(ENGINES)("%s", (name, launch) => {
  let engine: Engine;
  /** Where this engine's entries in the trap's log begin: its start-up counts too. */
  let trapFrom: number;
  beforeAll(async () => {
    trapFrom = trap.requests.length;
    engine = await launch({ outsideProxy: trap.address });
  });
  afterAll(() => engine?.close());

  test("open a blot, Find Array, group by row, rolling ball, download the three files, open the analysis again", async () => {
    const page = await engine.newPage({ viewport: VIEWPORT, initScripts: [captureDownloads] });
    const servedBefore = server.requests.length;
    try {
      const files = await runJourney(page, server.url, folder);
      runs.set(name, {
        files,
        requested: page.requestedUrls(),
        errors: page.pageErrors(),
        served: server.requests.slice(servedBefore),
        saved: await page.savedDownloads(),
      });
    } finally {
      await page.close();
    }
    const { files, errors } = runs.get(name)!;
    expect((errors ?? []).filter((error) => !CAUGHT_EVAL.test(error))).toEqual([]);

    expect(files.resultsCsv.name).toBe("quorvel-analysis.csv");
    expect(files.groupsCsv.name).toBe("quorvel-groups.csv");
    expect(files.analysis.name).toBe(SAMPLE.replace(/\.jpg$/, ".quorvel"));
    const rows = csvRows(files.resultsCsv.bytes);
    expect(rows.map((row) => row.Label)).toEqual([
      ...["A1", "A2", "A3", "A4", "A5", "A6"],
      ...["B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8"],
      ...["C1", "C2", "C3", "C4", "C5", "C6", "C7"],
    ]);
    expect(csvRows(files.groupsCsv.bytes).map((row) => [row.Group, row.N])).toEqual([
      ["A", "6"],
      ["B", "8"],
      ["C", "7"],
    ]);
    const analysis = JSON.parse(files.analysis.bytes.toString("utf8")) as {
      settings: { backgroundMethod: string };
      results: { rows: { id: number; background: number }[] };
      rois: { id: number; label: string; group: string }[];
    };
    expect(analysis.settings.backgroundMethod).toBe("rolling-ball");
    expect(analysis.rois.map((roi) => [roi.label, roi.group])).toEqual(
      rows.map((row) => [row.Label, row.Label!.charAt(0)]),
    );
    // The file's rows are the rows of the CSV: the same backgrounds, to the CSV's two decimals.
    expect(analysis.results.rows.map((row) => Number(row.background.toFixed(2)))).toEqual(
      rows.map((row) => Number(row.Background)),
    );

    // Opened again in a fresh page: the engine measures the same rows and the same files come out.
    expect(files.reopenedNotice).toBe(
      analysisTexts.en.rowsEqual.replace("{total}", String(SAMPLE_DOTS)),
    );
    expect(files.reopenedResultsCsv.bytes.equals(files.resultsCsv.bytes)).toBe(true);
    expect(files.reopenedGroupsCsv.bytes.equals(files.groupsCsv.bytes)).toBe(true);
  });

  test("nothing asked beyond the site, by the page or by the browser, and every request found its file", async () => {
    const run = runs.get(name);
    expect(run, "the journey ran").toBeDefined();
    // What the page and its workers asked for, where the driver reports it.
    if (run!.requested !== null) {
      expect(run!.requested.length).toBeGreaterThan(0);
      expect(foreignRequests(run!.requested, server.origin)).toEqual([]);
    }
    expect(run!.served.map((request) => request.path)).toContain("/");
    expect(run!.served.filter((request) => request.status !== 200)).toEqual([]);
    // What the browser as a whole sent beyond loopback, where it can be sent through the trap;
    // Chromium's own background traffic is switched off by its flags (e2e/browser.mjs).
    if (name === "chromium") return;
    expect(trap.requests.slice(trapFrom)).toEqual([]);
    const page = await engine.newPage({ viewport: VIEWPORT });
    try {
      await page.goto(OUTSIDE);
    } finally {
      await page.close();
    }
    expect(trap.requests.slice(trapFrom)).toContain(OUTSIDE);
  });
});

test("Chromium saved the very bytes the page offered", () => {
  const run = runs.get("chromium");
  expect(run?.saved).toBeTruthy();
  const offered = [
    run!.files.resultsCsv,
    run!.files.groupsCsv,
    run!.files.analysis,
    run!.files.reopenedResultsCsv,
    run!.files.reopenedGroupsCsv,
  ];
  expect(run!.saved!.map((file) => file.name)).toEqual(offered.map((file) => file.name));
  run!.saved!.forEach((file, i) =>
    expect(file.bytes.equals(offered[i]!.bytes), file.name).toBe(true),
  );
});

test("the three engines give byte-identical CSV files and the same analysis", () => {
  const [first, ...others] = ENGINES.map(([name]) => {
    const run = runs.get(name);
    expect(run, `${name} ran the journey`).toBeDefined();
    return { name, files: run!.files, analysis: comparableAnalysis(run!.files.analysis.bytes) };
  });
  for (const other of others) {
    const what = `${other.name} against ${first!.name}`;
    expect(other.files.resultsCsv.bytes.equals(first!.files.resultsCsv.bytes), what).toBe(true);
    expect(other.files.groupsCsv.bytes.equals(first!.files.groupsCsv.bytes), what).toBe(true);
    expect(other.analysis, what).toEqual(first!.analysis);
  }
});
