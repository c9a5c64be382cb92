// The window's batch in Chromium on the repository's sample images and a text file named .png:
// the failed file is listed with its reason and the others are measured; the tidy table in the
// downloaded ZIP equals, byte for byte, the table quorvel-batch writes for the same files, and
// each image's lines equal the lines of that image's own CSV in the window.
//
// quorvel-batch is found through QUORVEL_BATCH, or else in build/batch/; without it the
// comparison with the command line is skipped (and says so), the rest still runs.
import { spawnSync } from "node:child_process";
import {
  copyFileSync,
  existsSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { unzipSync } from "fflate";
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import { startFrameSuite, type FrameSuite } from "./framePage";
import { healthyHost } from "./testBridge";

const SAMPLES = new URL("../../testdata/", import.meta.url);
const IMAGES = [
  "dotblot-asyn-bencom-striatum-dark-3rows-tilt3deg-gray-membrane.jpg",
  "dotblot-asyn-striatum-dark-3rows-saturated.jpg",
  "dotblot-asyn-striatum-dark-3rows-tilt4deg-ring-dots.jpg",
  "dotblot-asyn-substantianigra-dark-3rows-membrane-edge-saturated.jpg",
  "synthetic-chemilum-light-on-dark-3x4-8bit-export.png",
  "synthetic-dotblot-dark-8x12-dilution-rot3-gradient.png",
  // A raw scan: measured in its own 16-bit units by both.
  "synthetic-chemilum-light-on-dark-3x4-16bit.tif",
];
const NOT_AN_IMAGE = { name: "notes.png", text: "plate notes, not an image\n" };
// Seven whole sample images searched and measured twice over, and the page loads around them.
const SLOW = 300_000;

const batchProgram = (() => {
  const given = process.env.QUORVEL_BATCH;
  if (given) return given;
  const built = fileURLToPath(new URL("../../build/batch/quorvel-batch", import.meta.url));
  return existsSync(built) ? built : null;
})();

const mimeType = (name: string) =>
  name.endsWith(".png") ? "image/png" : name.endsWith(".tif") ? "image/tiff" : "image/jpeg";
const sample = (name: string) => readFileSync(new URL(name, SAMPLES));

let suite: FrameSuite;
beforeAll(async () => {
  suite = await startFrameSuite();
});
afterEach(() => expect(suite.pageErrors).toEqual([]));
afterAll(() => suite?.close());

/** Opens the workspace in English with a sample image loaded. */
async function openWith(name: string): Promise<Page> {
  const page = await suite.open({ bridge: healthyHost, viewport: { width: 1440, height: 1400 } });
  page.on("dialog", (dialog) => void dialog.dismiss());
  await page.getByRole("button", { name: "English" }).click();
  await page
    .locator('[data-testid="upload-input"]')
    .setInputFiles({ name, mimeType: mimeType(name), buffer: sample(name) });
  await page.getByRole("button", { name: "Find Array", exact: true }).waitFor();
  return page;
}

async function downloaded(page: Page, press: () => Promise<void>): Promise<Buffer> {
  const [file] = await Promise.all([page.waitForEvent("download"), press()]);
  return readFileSync(await file.path());
}

/** The window's own CSV of one image after Find Array. */
async function singleImageCsv(name: string): Promise<string> {
  const page = await openWith(name);
  await page.getByRole("button", { name: "Find Array", exact: true }).click();
  await page.locator(".grid-found-array").waitFor({ timeout: 60_000 });
  const csv = page.getByRole("button", { name: "Download CSV", exact: true });
  // The rows are measured in the engine worker; the export waits for them.
  await page.locator(".results-table tbody tr").first().waitFor();
  const bytes = await downloaded(page, () => csv.click());
  await page.close();
  return bytes.toString("utf8");
}

describe("the window's batch", () => {
  let tidy: Buffer;

  test(
    "measures every image with Find Array, lists the file that is no image with its reason, and offers one ZIP",
    async () => {
      const page = await openWith(IMAGES[0]!);
      await page.getByRole("button", { name: "📦 Batch Mode" }).click();
      const panel = page.getByRole("region", { name: "Batch analysis" });
      await panel.locator('[data-testid="batch-input"]').setInputFiles([
        ...IMAGES.map((name) => ({ name, mimeType: mimeType(name), buffer: sample(name) })),
        {
          name: NOT_AN_IMAGE.name,
          mimeType: "image/png",
          buffer: Buffer.from(NOT_AN_IMAGE.text),
        },
      ]);
      await panel.getByRole("button", { name: "Start" }).click();
      await expect
        .poll(() => panel.locator(".batch-panel__summary").textContent(), { timeout: SLOW })
        .toBe("7 done, 1 failed.");
      const statuses = await panel
        .locator(".batch-panel__list li")
        .evaluateAll((items) =>
          items.map((item) => [item.getAttribute("data-state"), item.textContent]),
        );
      expect(statuses.slice(0, 7).every(([state]) => state === "done")).toBe(true);
      expect(statuses[7]).toEqual(["failed", "notes.pngNot a readable PNG or JPEG image"]);
      expect(await panel.getByRole("status").first().textContent()).toBe("8 of 8 files");

      const zip = unzipSync(
        await downloaded(page, () => panel.getByRole("button", { name: "Download ZIP" }).click()),
      );
      expect(Object.keys(zip).sort()).toEqual(["quorvel-batch-failures.csv", "quorvel-batch.csv"]);
      expect(Buffer.from(zip["quorvel-batch-failures.csv"]!).toString("utf8")).toBe(
        "\uFEFFFile,Reason\nnotes.png,Not a readable PNG or JPEG image",
      );
      tidy = Buffer.from(zip["quorvel-batch.csv"]!);
      const lines = tidy.toString("utf8").split("\n");
      expect(lines[0]).toBe(
        "\uFEFFFile,ROI,Label,Group,Type,Mean,Signal,IntDen,Background,Corrected,Relative%,RawIntDen,CTCF,Saturated%",
      );
      expect(lines.at(-1)).toBe("");
      for (const name of IMAGES)
        expect(lines.some((line) => line.startsWith(`${name},1,A1,`))).toBe(true);
    },
    SLOW,
  );

  test.skipIf(batchProgram === null)("its tidy table equals quorvel-batch's byte for byte", () => {
    const folder = mkdtempSync(join(tmpdir(), "quorvel-batch-e2e-"));
    try {
      for (const name of IMAGES) copyFileSync(new URL(name, SAMPLES), join(folder, name));
      writeFileSync(join(folder, NOT_AN_IMAGE.name), NOT_AN_IMAGE.text);
      const run = spawnSync(
        batchProgram!,
        ["--find-array", "--out", "results.csv", ...IMAGES, NOT_AN_IMAGE.name],
        { cwd: folder, encoding: "utf8" },
      );
      // One file failed: the others are written all the same.
      expect(run.status, run.stderr).toBe(1);
      expect(run.stderr).toContain("notes.png");
      expect(readFileSync(join(folder, "results.csv")).equals(tidy)).toBe(true);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });

  test.each(IMAGES)(
    "%s: its lines equal the lines of its own CSV in the window",
    async (name) => {
      const own = (await singleImageCsv(name)).replace(/^\uFEFF/, "").split("\n");
      expect(own[0]).toBe(
        "ROI,Label,Type,Mean,Signal,IntDen,Background,Corrected,Relative%,RawIntDen,CTCF,Saturated%",
      );
      // File and Group left out: the rest of each batch line is the image's own line.
      const batchLines = tidy
        .toString("utf8")
        .split("\n")
        .filter((line) => line.startsWith(`${name},`))
        .map((line) => {
          const [, roi, label, , ...rest] = line.split(",");
          return [roi, label, ...rest].join(",");
        });
      expect(batchLines.length).toBeGreaterThan(0);
      expect(batchLines).toEqual(own.slice(1));
    },
    SLOW,
  );
});

test(
  "with figures asked for, each measured image's figure is in the ZIP, as wide as the image",
  async () => {
    const page = await openWith(IMAGES[1]!);
    await page.getByRole("button", { name: "📦 Batch Mode" }).click();
    const panel = page.getByRole("region", { name: "Batch analysis" });
    const names = [IMAGES[1]!, IMAGES[4]!];
    await panel
      .locator('[data-testid="batch-input"]')
      .setInputFiles(
        names.map((name) => ({ name, mimeType: mimeType(name), buffer: sample(name) })),
      );
    await panel.getByRole("checkbox", { name: "Include each image's figure (PNG)" }).check();
    await panel.getByRole("button", { name: "Start" }).click();
    await expect
      .poll(() => panel.locator(".batch-panel__summary").textContent(), { timeout: SLOW })
      .toBe("2 done, 0 failed.");
    const zip = unzipSync(
      await downloaded(page, () => panel.getByRole("button", { name: "Download ZIP" }).click()),
    );
    const figures = Object.keys(zip).filter((path) => path.startsWith("figures/"));
    expect(figures).toEqual(
      names.map((name) => `figures/${name.replace(/\.\w+$/, "")}-figure.png`),
    );
    // The PNG header's width, then the widths of the images themselves.
    const widths = figures.map((path) => Buffer.from(zip[path]!).readUInt32BE(16));
    const imageWidths = names.map((name) => sample(name).readUInt32BE(16));
    expect(widths[1]).toBe(imageWidths[1]);
    expect(widths[0]).toBe(1062);
  },
  SLOW,
);

test.runIf(batchProgram === null)(
  "quorvel-batch is not built: the comparison with it was skipped",
  () => {
    console.warn("quorvel-batch not found (set QUORVEL_BATCH or build it with make batch)");
  },
);
