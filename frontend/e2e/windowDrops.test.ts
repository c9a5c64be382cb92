// Files dropped anywhere on the loaded workspace, refused images, damaged template storage and a
// download the host could not save, in Chromium.
import type { Dialog, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import { TEMPLATE_STORAGE_KEY } from "../workspace/tools/templateStorage";
import { startFrameSuite, type FrameSuite, type FramePageOptions } from "./framePage";
import { seedStorage } from "./seedStorage";
import { healthyHost } from "./testBridge";
import { rgbPng } from "./workspaceImageFiles";

const SAMPLE_JPEG = new URL(
  "../../testdata/dotblot-asyn-striatum-dark-3rows-tilt4deg-ring-dots.jpg",
  import.meta.url,
);

let suite: FrameSuite;
beforeAll(async () => {
  suite = await startFrameSuite();
});
afterEach(() => expect(suite.pageErrors).toEqual([]));
afterAll(() => suite?.close());

const png = (width: number, height: number) =>
  rgbPng(width, height, (x, y) => [x % 256, y % 256, 90]);

/** A PNG that declares its size and ends at once: refused before any decoding is tried. */
function pngHeaderOnly(width: number, height: number): Buffer {
  const ihdr = Buffer.alloc(25);
  ihdr.writeUInt32BE(13, 0);
  ihdr.write("IHDR", 4);
  ihdr.writeUInt32BE(width, 8);
  ihdr.writeUInt32BE(height, 12);
  ihdr.set([8, 0], 16);
  const iend = Buffer.from([0, 0, 0, 0, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82]);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), ihdr, iend]);
}

const GIF = Buffer.concat([Buffer.from("GIF89a"), Buffer.alloc(20)]);
const WEBP = Buffer.concat([Buffer.from("RIFF\x1a\x00\x00\x00WEBPVP8 "), Buffer.alloc(14)]);

interface DroppedFile {
  name: string;
  type: string;
  bytes: Buffer;
}

/** The page with its message boxes recorded (and closed). */
async function openPage(language: "en" | "zh-TW", options: FramePageOptions = {}) {
  const dialogs: string[] = [];
  const page = await suite.open({
    bridge: healthyHost,
    ...options,
    beforeStart: async (opened) => {
      opened.on("dialog", (dialog: Dialog) => {
        dialogs.push(dialog.message());
        void dialog.dismiss();
      });
      await options.beforeStart?.(opened);
    },
  });
  await uploadInput(page).waitFor({ state: "attached" });
  if (language === "en") await page.getByRole("button", { name: "English" }).click();
  return { page, dialogs };
}

const uploadInput = (page: Page) => page.locator('[data-testid="upload-input"]');
const replaceInput = (page: Page) => page.locator('[data-testid="replace-input"]');
const installed = (page: Page, size: string) =>
  page.waitForSelector(`.workspace-columns[data-image-size="${size}"]`);
const historyTitles = (page: Page) =>
  page
    .locator(".history-tile__open")
    .evaluateAll((tiles) => tiles.map((tile) => tile.getAttribute("title")));

async function loaded(language: "en" | "zh-TW" = "en", options: FramePageOptions = {}) {
  const opened = await openPage(language, options);
  await uploadInput(opened.page).setInputFiles({
    name: "first.png",
    mimeType: "image/png",
    buffer: png(40, 30),
  });
  await installed(opened.page, "40x30");
  return opened;
}

/** Drops the files on `selector` as the browser would, after dragging them over it. */
async function dropOn(page: Page, selector: string, files: DroppedFile[]) {
  const transfer = await page.evaluateHandle(
    (list) => {
      const data = new DataTransfer();
      for (const file of list) {
        const bytes = Uint8Array.from(atob(file.base64), (c) => c.charCodeAt(0));
        data.items.add(new File([bytes], file.name, { type: file.type }));
      }
      return data;
    },
    files.map(({ name, type, bytes }) => ({ name, type, base64: bytes.toString("base64") })),
  );
  const target = page.locator(selector).first();
  await target.dispatchEvent("dragover", { dataTransfer: transfer });
  return page.evaluate(
    ([where, data]) => {
      const drop = new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true });
      document.querySelector(where)!.dispatchEvent(drop);
      // Taken by the page: the browser does not open the file itself.
      return drop.defaultPrevented;
    },
    [selector, transfer] as const,
  );
}

describe("a file dropped anywhere on the window", () => {
  test("PNG and JPEG open as Replace Image opens them; GIF, WebP and text are ignored", async () => {
    const { page, dialogs } = await loaded();
    const start = page.url();
    for (const ignored of [
      { name: "anim.gif", type: "image/gif", bytes: GIF },
      { name: "photo.webp", type: "image/webp", bytes: WEBP },
      { name: "webp named.png", type: "image/png", bytes: WEBP },
      { name: "notes.txt", type: "text/plain", bytes: Buffer.from("some notes") },
    ])
      expect(await dropOn(page, ".results-panel, .workspace-columns", [ignored])).toBe(true);
    expect(
      await dropOn(page, ".image-canvas, canvas", [
        { name: "second.png", type: "image/png", bytes: png(50, 20) },
        { name: "third.png", type: "image/png", bytes: png(60, 20) },
      ]),
    ).toBe(true);
    await installed(page, "50x20");
    expect(
      await dropOn(page, ".workbench__footer", [
        {
          name: "blot.jpg",
          type: "",
          bytes: await import("node:fs").then((fs) => fs.readFileSync(SAMPLE_JPEG)),
        },
      ]),
    ).toBe(true);
    await installed(page, "1062x850");
    expect(await historyTitles(page)).toEqual([
      "blot.jpg · 1062×850",
      "second.png · 50×20",
      "first.png · 40×30",
    ]);
    expect(page.url()).toBe(start);
    expect(dialogs).toEqual([]);
  });

  test("a file the host forwards from another application opens the same way", async () => {
    const { page } = await loaded();
    const served: string[] = [];
    await page.route("**/.dropped/**", async (route) => {
      served.push(new URL(route.request().url()).pathname);
      await route.fulfill({ body: png(70, 20), contentType: "image/png" });
    });
    await page.evaluate(() =>
      window.dispatchEvent(
        new CustomEvent("quorvel-drop", {
          detail: {
            files: [
              { name: "blot 2.png", url: "/.dropped/t1/0", size: 1 },
              { name: "blot 3.png", url: "/.dropped/t1/1", size: 1 },
            ],
          },
        }),
      ),
    );
    await installed(page, "70x20");
    expect(served).toEqual(["/.dropped/t1/0"]);
    expect(await historyTitles(page)).toEqual(["blot 2.png · 70×20", "first.png · 40×30"]);
  });
});

describe("images refused before decoding", () => {
  test.each([
    [
      "en",
      "This image (10000×10001 pixels) is too large and was not opened; at most 100 megapixels (width × height) are supported.",
      "This file is not a PNG, JPEG or TIFF image; it was not opened.",
    ],
    [
      "zh-TW",
      "影像（10000×10001 像素）過大，未開啟；最多支援 1 億像素（100 百萬像素，寬 × 高）。",
      "此檔案不是 PNG、JPEG 或 TIFF 影像，未開啟。",
    ],
  ] as const)(
    "over 100 megapixels, and GIF content under a PNG name, are told (%s) and change nothing",
    async (language, tooLarge, notAnImage) => {
      const { page, dialogs } = await loaded(language);
      await replaceInput(page).setInputFiles({
        name: "huge.png",
        mimeType: "image/png",
        buffer: pngHeaderOnly(10000, 10001),
      });
      await expect.poll(() => dialogs.length).toBe(1);
      await replaceInput(page).setInputFiles({
        name: "anim.png",
        mimeType: "image/png",
        buffer: GIF,
      });
      await expect.poll(() => dialogs.length).toBe(2);
      expect(dialogs).toEqual([tooLarge, notAnImage]);
      await installed(page, "40x30");
      expect(await historyTitles(page)).toEqual(["first.png · 40×30"]);
    },
  );
});

/** A small baseline JPEG (no restart markers, so its structure alone shows no damage). */
const SMALL_JPEG = new URL("../workspace/intake/jpegFixtures/baseline-420.jpg", import.meta.url);

/** The small JPEG with its scan data cut 40 bytes in, or made random; the end marker kept. */
async function damagedJpeg(damage: "cut" | "random"): Promise<Buffer> {
  const file = (await import("node:fs")).readFileSync(SMALL_JPEG);
  let at = 2;
  while (file[at + 1] !== 0xda) at += 2 + file.readUInt16BE(at + 2);
  const data = at + 2 + file.readUInt16BE(at + 2);
  if (damage === "cut")
    return Buffer.concat([file.subarray(0, data + 40), Buffer.from([0xff, 0xd9])]);
  let seed = 12345;
  for (let i = data; i < file.length - 2; i++) {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    file[i] = (seed >>> 16) % 0xff;
  }
  return file;
}

describe("a JPEG whose data is damaged", () => {
  test("is told with what is wrong, dropped or chosen, and changes nothing", async () => {
    const { page, dialogs } = await loaded();
    const cut = await damagedJpeg("cut");
    expect(
      await dropOn(page, ".workspace-columns", [
        { name: "cut.jpg", type: "image/jpeg", bytes: cut },
      ]),
    ).toBe(true);
    await expect.poll(() => dialogs.length).toBe(1);
    await replaceInput(page).setInputFiles({
      name: "random.jpg",
      mimeType: "image/jpeg",
      buffer: await damagedJpeg("random"),
    });
    await expect.poll(() => dialogs.length).toBe(2);
    expect(dialogs).toEqual([
      "The image data of this JPEG file is damaged (it ends before the last block); it was not opened.",
      "The image data of this JPEG file is damaged (bytes are left over after the last block); it was not opened.",
    ]);
    await installed(page, "40x30");
    expect(await historyTitles(page)).toEqual(["first.png · 40×30"]);
    // The same file undamaged opens.
    await replaceInput(page).setInputFiles(SMALL_JPEG.pathname);
    await installed(page, "61x45");
  });
});

describe("damaged template storage", () => {
  test("is kept under a backup key, said at start, and never overwritten by a save", async () => {
    const { page, dialogs } = await loaded("en", {
      beforeStart: (opened) => seedStorage(opened, { [TEMPLATE_STORAGE_KEY]: '[{"name":"cut' }),
    });
    expect(dialogs).toEqual([
      "無法讀取已保存的模板，原資料已原封不動另存備份；模板清單從空白開始。",
    ]);
    const stored = () =>
      page.evaluate(() =>
        Object.fromEntries(
          Object.keys(localStorage)
            .filter((key) => key.startsWith("tarnwick_roi_templates"))
            .map((key) => [key, localStorage.getItem(key)]),
        ),
      );
    expect(await stored()).toEqual({
      tarnwick_roi_templates: "[]",
      "tarnwick_roi_templates.backup-1": '[{"name":"cut',
    });
    await page.getByPlaceholder("Template name…").fill("plate A");
    await page.getByRole("button", { name: "Save", exact: true }).click();
    await expect.poll(async () => (await stored()).tarnwick_roi_templates).toContain("plate A");
    expect((await stored())["tarnwick_roi_templates.backup-1"]).toBe('[{"name":"cut');
  });
});

describe("a download the host could not save", () => {
  test("is told in the window until closed", async () => {
    const template = {
      name: "one",
      rois: [{ id: 1, cx: 20, cy: 15, radius: 5, type: "sample" }],
      defaultRadius: 5,
      createdAt: 1,
    };
    const { page } = await loaded("en", {
      beforeStart: async (opened) => {
        await seedStorage(opened, { [TEMPLATE_STORAGE_KEY]: JSON.stringify([template]) });
        // The stand-in host reports every download of the page as failed.
        await opened.addInitScript(() =>
          document.addEventListener(
            "click",
            (event) => {
              const link = event.target;
              if (!(link instanceof HTMLAnchorElement) || !link.download) return;
              event.preventDefault();
              const detail = {
                url: link.href,
                saved: false,
                file: null,
                message: "No space left on device",
              };
              setTimeout(() =>
                window.dispatchEvent(new CustomEvent("quorvel-download", { detail })),
              );
            },
            true,
          ),
        );
      },
    });
    await page.getByRole("button", { name: "💾 Templates" }).click();
    await page.locator(".template-apply").first().click();
    await page.locator(".result-row").first().waitFor();
    await page.getByRole("button", { name: "Download CSV" }).click();
    const notice = page.getByRole("alert").filter({ hasText: "could not be saved" });
    await notice.waitFor();
    expect(await notice.locator("p").allTextContents()).toEqual([
      "“quorvel-analysis.csv” could not be saved; nothing was left in the Downloads folder.",
      "Reason: No space left on device",
    ]);
    await notice.getByRole("button", { name: "Close" }).click();
    await notice.waitFor({ state: "detached" });
  });
});
