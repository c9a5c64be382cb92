import { createHash } from "node:crypto";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Roi } from "../../engine-facade/types";
import type { PreparedImage } from "../model/image";
import type { WorkspaceAction } from "../state/actions";
import {
  createWorkspaceState,
  workspaceReducer,
  type WorkspaceState,
} from "../state/workspaceState";
import { createImageFlows, type ImagePipeline } from "./imageFlows";
import { downscaledSize, rotatedSize } from "./imageGeometry";
import { deferred } from "../../test/deferred";

const picture = (width: number, height: number, name = "img"): PreparedImage => ({
  source: { name } as unknown as CanvasImageSource,
  width,
  height,
});
const roi: Roi = { id: 1, cx: 5, cy: 5, radius: 3, type: "sample" };

/** Sizes follow the real geometry; installs are made as the real install makes them, without pixels. */
function fakePipeline(overrides: Partial<ImagePipeline> = {}): ImagePipeline {
  let clock = 0;
  const pipeline: ImagePipeline = {
    // A file decodes by its name: a "broken" one fails, a "large" one is 6000 × 3000.
    decodeFile: async (chosen) => {
      const { name } = chosen as File;
      if (name.includes("broken")) throw new Error("decode failed");
      const [w, h] = name.includes("large") ? [6000, 3000] : [1000, 800];
      return picture(w, h, name);
    },
    rotate: async (image, angle) => {
      const size = rotatedSize(image.width, image.height, angle);
      return picture(size.width, size.height, `rotated ${angle}`);
    },
    crop: async (_image, rect) => picture(Math.round(rect.w), Math.round(rect.h), "cropped"),
    prepareInstall: async (image, request) => {
      const size = downscaledSize(image.width, image.height) ?? image;
      const installed = size === image ? image : picture(size.width, size.height, "downscaled");
      clock++;
      return {
        type: "imageInstalled",
        image: installed,
        grayImage: null,
        polarity: null,
        options: {
          preserveOriginal: request.preserveOriginal,
          skipHistory: request.skipHistory,
          ...(request.historyId ? { historyId: request.historyId } : {}),
          historyEntry: {
            id: `id${clock}`,
            // The file kept as the real install keeps it; its bytes are its name (see `file`).
            ...(request.sourceFile
              ? {
                  file: request.sourceFile,
                  sha256: sha256Of((request.sourceFile as File).name),
                  fileSize: request.sourceFile.size,
                  declaredSize: null,
                }
              : { file: new Blob(), sha256: null, fileSize: 0, declaredSize: null }),
            thumbUrl: "",
            width: installed.width,
            height: installed.height,
            loadedAt: clock,
            ...(request.name ? { name: request.name } : {}),
          },
        },
      };
    },
    grayImageOf: async (image) => ({ grayImage: grayOf(image), polarity: "dark-on-light" }),
    ...overrides,
  };
  return pipeline;
}

const grayOf = ({ width, height }: PreparedImage) => ({ width, height, data: new Uint8Array(0) });

function workspace(pipeline = fakePipeline()) {
  let state: WorkspaceState = createWorkspaceState();
  const dispatch = (action: WorkspaceAction) => {
    state = workspaceReducer(state, action);
  };
  const flows = createImageFlows(() => state, dispatch, pipeline);
  return {
    flows,
    dispatch,
    get state() {
      return state;
    },
  };
}

const sha256Of = (text: string) => createHash("sha256").update(text).digest("hex");
/** A file whose bytes are its name. */
const file = (name: string, type = "image/png") => new File([name], name, { type });

let log: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  log = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => log.mockRestore());

describe("opening files", () => {
  it("installs a large file down-scaled, with a history entry of the installed size", async () => {
    const ws = workspace();
    await ws.flows.openFile(file("large.png"));
    expect([ws.state.image.current?.width, ws.state.image.current?.height]).toEqual([4096, 2048]);
    expect(ws.state.history.entries.map((e) => [e.name, e.width, e.height])).toEqual([
      ["large.png", 4096, 2048],
    ]);
    expect(ws.state.history.currentId).toBe(ws.state.history.entries[0]!.id);
  });

  it("leaves everything as it was when the file does not decode", async () => {
    const ws = workspace();
    await ws.flows.openFile(file("a.png"));
    ws.dispatch({ type: "roisSet", rois: [roi] });
    const before = ws.state;
    await ws.flows.openFile(file("broken.png"));
    expect(ws.state).toBe(before);
  });
});

describe("the gray image follows the image", () => {
  type Made = Awaited<ReturnType<ImagePipeline["grayImageOf"]>>;
  /** A workspace whose gray images are made only when the test says so. */
  function slowGray() {
    const pending: { image: PreparedImage; made: ReturnType<typeof deferred<Made>> }[] = [];
    const ws = workspace(
      fakePipeline({
        grayImageOf: (image) => {
          const made = deferred<Made>();
          pending.push({ image, made });
          return made.promise;
        },
      }),
    );
    const finish = async (i: number, polarity: Made["polarity"] = "light-on-dark") => {
      const { image, made } = pending[i]!;
      made.resolve({ grayImage: grayOf(image), polarity });
      await new Promise((r) => setTimeout(r));
    };
    return { ws, pending, finish };
  }
  const settled = () => new Promise((r) => setTimeout(r));

  it("shows the image at once and takes the gray image and its polarity when they are made", async () => {
    const { ws, finish } = slowGray();
    const opening = ws.flows.openFile(file("a.png"));
    await settled();
    expect(ws.state.image.current?.width).toBe(1000);
    expect(ws.state.history.entries).toHaveLength(1);
    expect([ws.state.image.gray, ws.state.image.grayPending]).toEqual([null, true]);
    await finish(0);
    await opening;
    expect(ws.state.image.gray?.width).toBe(1000);
    expect([ws.state.image.grayPending, ws.state.image.polarity]).toEqual([false, "light-on-dark"]);
  });

  it("drops a gray image made for an image that was replaced meanwhile", async () => {
    const { ws, finish } = slowGray();
    void ws.flows.openFile(file("a.png"));
    await settled();
    void ws.flows.openFile(file("large.png"));
    await settled();
    await finish(1);
    const gray = ws.state.image.gray;
    expect(gray?.width).toBe(4096);
    await finish(0);
    expect(ws.state.image.gray).toBe(gray);
  });

  it("keeps a polarity chosen while the gray image was being made", async () => {
    const { ws, finish } = slowGray();
    void ws.flows.openFile(file("a.png"));
    await settled();
    const before = ws.state.image.polarity;
    ws.dispatch({ type: "polarityToggled" });
    await finish(0, before);
    expect(ws.state.image.polarity).not.toBe(before);
    expect(ws.state.image.grayPending).toBe(false);
  });

  it("a failed gray image leaves the image and its history entry, with nothing pending", async () => {
    const { ws, pending } = slowGray();
    const opening = ws.flows.openFile(file("a.png"));
    await settled();
    pending[0]!.made.reject(new Error("out of memory"));
    await opening;
    expect(ws.state.image.current?.width).toBe(1000);
    expect(ws.state.history.entries).toHaveLength(1);
    expect([ws.state.image.gray, ws.state.image.grayPending]).toEqual([null, false]);
    expect(log).toHaveBeenCalled();
  });
});

describe("history", () => {
  it("reopening an entry after a crop shows the source again with an empty list and keeps the order", async () => {
    const ws = workspace();
    await ws.flows.openFile(file("a.png"));
    await ws.flows.openFile(file("b.png"));
    const [b, a] = ws.state.history.entries;
    ws.dispatch({ type: "cropModeToggled" });
    ws.dispatch({ type: "cropRectChanged", rect: { x: 0, y: 0, w: 300, h: 200 } });
    await ws.flows.confirmCrop();
    expect(ws.state.image.current?.width).toBe(300);
    await ws.flows.reopenHistoryEntry(a!);
    expect([ws.state.image.current?.width, ws.state.image.current?.height]).toEqual([1000, 800]);
    expect(ws.state.history.currentId).toBe(a!.id);
    expect(ws.state.history.entries).toEqual([b, a]);
    expect(ws.state.rois.list.current).toEqual([]);
  });

  it("does nothing for the current entry", async () => {
    const ws = workspace();
    await ws.flows.openFile(file("a.png"));
    const before = ws.state;
    await ws.flows.reopenHistoryEntry(ws.state.history.entries[0]!);
    expect(ws.state).toBe(before);
  });

  it("keeps the chosen file itself, and one entry for the same bytes opened again", async () => {
    const ws = workspace();
    await ws.flows.openFile(file("a.png"));
    await ws.flows.openFile(file("b.png"));
    const again = file("a.png");
    await ws.flows.openFile(again);
    expect(ws.state.history.entries.map((e) => e.name)).toEqual(["a.png", "b.png"]);
    expect(ws.state.history.entries[0]!.file).toBe(again);
  });

  it.each([
    ["no longer decodes", { name: "broken.png", file: file("broken.png"), sha256: null }],
    ["changed on disk since it was opened", { file: new File(["changed"], "a.png") }],
  ])("drops an entry whose file %s, and leaves the image shown", async (_, change) => {
    const ws = workspace();
    await ws.flows.openFile(file("a.png"));
    const opened = ws.state.history.entries[0]!;
    await ws.flows.openFile(file("b.png"));
    const image = ws.state.image.current;
    await ws.flows.reopenHistoryEntry({ ...opened, ...change });
    expect(ws.state.history.entries.map((e) => e.name)).toEqual(["b.png"]);
    expect(ws.state.image.current).toBe(image);
  });
});

describe("rotation", () => {
  it("four quarter turns return a 1000×800 image to 1000×800 at 0°", async () => {
    const ws = workspace();
    await ws.flows.openFile(file("a.png"));
    const sizes: [number | undefined, number | undefined, number][] = [];
    for (let i = 0; i < 4; i++) {
      await ws.flows.applyRotation(ws.state.image.appliedRotation + 90);
      sizes.push([
        ws.state.image.current?.width,
        ws.state.image.current?.height,
        ws.state.image.appliedRotation,
      ]);
    }
    expect(sizes).toEqual([
      [800, 1000, 90],
      [1000, 800, 180],
      [800, 1000, 270],
      [1000, 800, 0],
    ]);
    expect(ws.state.image.current).toBe(ws.state.image.rotationSource);
  });

  it("applies −90 as 270, shows −90, empties the ROIs and keeps grid points and history", async () => {
    const ws = workspace();
    await ws.flows.openFile(file("a.png"));
    ws.dispatch({ type: "gridOriginSet", x: 1, y: 2 });
    ws.dispatch({ type: "roisSet", rois: [roi] });
    const history = ws.state.history.entries;
    await ws.flows.applyRotation(-90);
    expect([ws.state.image.appliedRotation, ws.state.image.previewRotation]).toEqual([270, -90]);
    expect(ws.state.rois.list.current).toEqual([]);
    expect(ws.state.grid.config.originX).toBe(1);
    expect(ws.state.history.entries).toBe(history);
    expect(ws.state.image.rotationBusy).toBe(false);
  });

  it("a 45° turn of 4096×3000 is down-scaled from 5018×5018 to 4096×4096", async () => {
    const ws = workspace(fakePipeline({ decodeFile: async () => picture(4096, 3000) }));
    await ws.flows.openFile(file("a.png"));
    await ws.flows.applyRotation(45);
    expect([ws.state.image.current?.width, ws.state.image.current?.height]).toEqual([4096, 4096]);
  });

  it("changes nothing for the applied angle, and keeps the ROIs", async () => {
    const rotate = vi.fn(fakePipeline().rotate);
    const ws = workspace(fakePipeline({ rotate }));
    await ws.flows.openFile(file("a.png"));
    await ws.flows.applyRotation(90);
    ws.dispatch({ type: "roisSet", rois: [roi] });
    const before = ws.state;
    await ws.flows.applyRotation(450);
    expect(ws.state).toBe(before);
    expect(rotate).toHaveBeenCalledTimes(1);
  });

  it("a failed rotation clears the busy flag and keeps image, ROIs and angles", async () => {
    const ws = workspace(
      fakePipeline({
        rotate: async () => {
          throw new Error("rotateImage: failed to load rotated image");
        },
      }),
    );
    await ws.flows.openFile(file("a.png"));
    ws.dispatch({ type: "roisSet", rois: [roi] });
    const before = ws.state;
    await ws.flows.applyRotation(30);
    expect(ws.state.image.current).toBe(before.image.current);
    expect(ws.state.rois.list).toBe(before.rois.list);
    expect([
      ws.state.image.appliedRotation,
      ws.state.image.previewRotation,
      ws.state.image.rotationBusy,
    ]).toEqual([0, 0, false]);
    expect(log).toHaveBeenCalledWith("Rotation failed:", expect.any(Error));
  });

  it("does nothing without an image", async () => {
    const ws = workspace();
    await ws.flows.applyRotation(90);
    expect(ws.state.image.rotationBusy).toBe(false);
    expect(ws.state.image.appliedRotation).toBe(0);
  });

  it("drops a turn of an image that was replaced while the turn was prepared", async () => {
    let finish!: () => void;
    const slow = new Promise<void>((done) => {
      finish = done;
    });
    const pipeline = fakePipeline();
    const ws = workspace({
      ...pipeline,
      rotate: async (image, angle) => {
        await slow;
        return pipeline.rotate(image, angle);
      },
    });
    await ws.flows.openFile(file("a.png"));
    const turning = ws.flows.applyRotation(90);
    await ws.flows.openFile(file("large.png"));
    finish();
    await turning;
    expect([
      ws.state.image.current?.width,
      ws.state.image.appliedRotation,
      ws.state.image.rotationBusy,
    ]).toEqual([4096, 0, false]);
  });
});

describe("crop", () => {
  async function croppingWorkspace(rect: { x: number; y: number; w: number; h: number }) {
    const ws = workspace();
    await ws.flows.openFile(file("a.png"));
    await ws.flows.applyRotation(30);
    ws.dispatch({ type: "roisSet", rois: [roi] });
    ws.dispatch({ type: "cropModeToggled" });
    ws.dispatch({ type: "cropRectChanged", rect });
    return ws;
  }

  it("installs the cropped image with the rotation folded in, leaves crop mode and keeps the history", async () => {
    const ws = await croppingWorkspace({ x: 10, y: 10, w: 300, h: 200 });
    const before = ws.state;
    await ws.flows.confirmCrop();
    expect([ws.state.image.current?.width, ws.state.image.current?.height]).toEqual([300, 200]);
    expect(ws.state.image.preCropImage).toBe(before.image.current);
    expect([ws.state.image.appliedRotation, ws.state.image.previewRotation]).toEqual([0, 0]);
    expect(ws.state.image.rotationSource).toBe(ws.state.image.current);
    expect([ws.state.mode, ws.state.image.cropRect]).toEqual(["select", null]);
    expect(ws.state.rois.list.current).toEqual([]);
    expect(ws.state.history.entries).toBe(before.history.entries);
  });

  it("a failed crop logs, keeps the image, leaves crop mode and still offers the reset", async () => {
    const ws = await croppingWorkspace({ x: 2000, y: 0, w: 300, h: 200 });
    const failing = createImageFlows(
      () => ws.state,
      ws.dispatch,
      fakePipeline({
        crop: async () => {
          throw new Error("cropImage: invalid crop region");
        },
      }),
    );
    const before = ws.state;
    await failing.confirmCrop();
    expect(ws.state.image.current).toBe(before.image.current);
    expect(ws.state.rois.list).toBe(before.rois.list);
    expect(ws.state.image.preCropImage).toBe(before.image.current);
    expect([ws.state.mode, ws.state.image.cropRect]).toEqual(["select", null]);
    expect(log).toHaveBeenCalledWith(
      "Crop failed:",
      expect.objectContaining({ message: "cropImage: invalid crop region" }),
    );
  });

  it("does not confirm a rectangle under 10 px", async () => {
    const ws = await croppingWorkspace({ x: 0, y: 0, w: 9.9, h: 50 });
    const before = ws.state;
    await ws.flows.confirmCrop();
    expect(ws.state).toBe(before);
  });

  it("the reset brings back the image before the last crop, with no ROIs, at 0°, once", async () => {
    const ws = await croppingWorkspace({ x: 0, y: 0, w: 300, h: 200 });
    await ws.flows.confirmCrop();
    const first = ws.state.image.current;
    ws.dispatch({ type: "cropModeToggled" });
    ws.dispatch({ type: "cropRectChanged", rect: { x: 0, y: 0, w: 100, h: 100 } });
    await ws.flows.confirmCrop();
    ws.dispatch({ type: "roisSet", rois: [roi] });
    await ws.flows.resetCrop();
    expect(ws.state.image.current).toBe(first);
    expect(ws.state.rois.list.current).toEqual([]);
    expect([
      ws.state.image.appliedRotation,
      ws.state.image.preCropImage,
      ws.state.image.rotationSource,
    ]).toEqual([0, null, first]);
    const after = ws.state;
    await ws.flows.resetCrop();
    expect(ws.state).toBe(after);
  });
});
