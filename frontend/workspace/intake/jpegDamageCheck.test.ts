import { readFileSync } from "node:fs";
import { describe, expect, it, vi } from "vitest";
import type { WorkspaceAction } from "../state/actions";
import { createWorkspaceState, workspaceReducer } from "../state/workspaceState";
import { decodeImageFile } from "./decodeImage";
import { createImageFlows, type ImagePipeline } from "./imageFlows";
import { ImageRefusedError } from "./imageFileStructure";
import { refusingDamagedJpeg } from "./jpegDamageCheck";
import { refusalMessage } from "./refusalMessage";

const good = new Uint8Array(
  readFileSync(new URL("./jpegFixtures/baseline-420.jpg", import.meta.url)),
);
/** The file cut 40 bytes into its scan data, its end marker kept: the platform decodes it. */
function cutShort(file: Uint8Array): Uint8Array<ArrayBuffer> {
  let at = 2;
  while (file[at + 1] !== 0xda) at += 2 + ((file[at + 2]! << 8) | file[at + 3]!);
  const data = at + 2 + ((file[at + 2]! << 8) | file[at + 3]!);
  return Uint8Array.from([...file.subarray(0, data + 40), 0xff, 0xd9]);
}
const damaged = cutShort(good);

/** What the platform's decoder would answer, with a record of being closed. */
function platformBitmap() {
  return { width: 61, height: 45, close: vi.fn() } as unknown as ImageBitmap & {
    close: () => void;
  };
}

describe("a JPEG's data checked beside the platform's decoding", () => {
  it("passes the platform's bitmap of an undamaged JPEG through unchanged", async () => {
    const bitmap = platformBitmap();
    const file = new Blob([good], { type: "image/jpeg" });
    await expect(refusingDamagedJpeg(file, good, Promise.resolve(bitmap))).resolves.toBe(bitmap);
    expect(bitmap.close).not.toHaveBeenCalled();
  });

  it("refuses a damaged one, naming the damage, and closes the bitmap decoded meanwhile", async () => {
    const bitmap = platformBitmap();
    const file = new Blob([damaged], { type: "image/jpeg" });
    const refused = refusingDamagedJpeg(file, damaged, Promise.resolve(bitmap));
    await expect(refused).rejects.toBeInstanceOf(ImageRefusedError);
    await expect(refused).rejects.toMatchObject({
      refusal: { reason: "damagedJpegData", damage: "endsEarly" },
    });
    expect(bitmap.close).toHaveBeenCalledOnce();
  });

  it("refuses a damaged one that the platform failed to decode too, for the reason it can tell", async () => {
    const file = new Blob([damaged], { type: "image/jpeg" });
    const refused = refusingDamagedJpeg(file, damaged, Promise.reject(new Error("no decoder")));
    await expect(refused).rejects.toMatchObject({ refusal: { reason: "damagedJpegData" } });
  });

  it("leaves other kinds of files to the platform", async () => {
    const png = Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, ...damaged]);
    const bitmap = platformBitmap();
    const file = new Blob([png], { type: "image/png" });
    await expect(refusingDamagedJpeg(file, png, Promise.resolve(bitmap))).resolves.toBe(bitmap);
  });
});

describe("opening a JPEG with damaged data", () => {
  it("is refused through the decoding's checks and told, and nothing changes", async () => {
    let state = createWorkspaceState();
    const dispatch = (action: WorkspaceAction) => {
      state = workspaceReducer(state, action);
    };
    const prepareInstall = vi.fn<ImagePipeline["prepareInstall"]>();
    const pipeline: ImagePipeline = {
      decodeFile: decodeImageFile,
      rotate: () => Promise.reject(new Error("not used")),
      crop: () => Promise.reject(new Error("not used")),
      prepareInstall,
      grayImageOf: () => Promise.reject(new Error("not used")),
    };
    const onRefused = vi.fn();
    const flows = createImageFlows(() => state, dispatch, pipeline, onRefused);
    const before = state;
    await flows.openFile(new File([damaged], "blot.jpg", { type: "image/jpeg" }));
    expect(onRefused.mock.calls).toEqual([[{ reason: "damagedJpegData", damage: "endsEarly" }]]);
    expect(prepareInstall).not.toHaveBeenCalled();
    expect(state).toBe(before);
  });

  it.each([
    [
      "en",
      "The image data of this JPEG file is damaged (it ends before the last block); it was not opened.",
    ],
    ["zh-TW", "此 JPEG 檔案的影像資料已損毀（資料在最後一個區塊之前就已結束），未開啟。"],
  ] as const)("is told in %s as %s", (language, message) => {
    expect(refusalMessage({ reason: "damagedJpegData", damage: "endsEarly" }, language)).toBe(
      message,
    );
  });

  it.each(["endsEarly", "badCode", "extraBytes", "badRestart", "badHeader"] as const)(
    "names %s in words of its own in both languages",
    (damage) => {
      for (const language of ["en", "zh-TW"] as const) {
        const message = refusalMessage({ reason: "damagedJpegData", damage }, language);
        expect(message).not.toMatch(/[{}]/);
        const others = (["endsEarly", "badCode", "extraBytes", "badRestart", "badHeader"] as const)
          .filter((other) => other !== damage)
          .map((other) => refusalMessage({ reason: "damagedJpegData", damage: other }, language));
        expect(others).not.toContain(message);
      }
    },
  );
});
