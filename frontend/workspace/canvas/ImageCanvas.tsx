// The image canvas: the image layer (image, margin band, ROIs, crop overlay; filtered and turned
// for display only) under the guide layer (guides and grid markers), which takes all pointer,
// wheel and keyboard input. It owns no analysis state: it draws its props and reports every
// change through its callbacks.
import {
  useEffect,
  useImperativeHandle,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type Dispatch,
  type Ref,
  type RefObject,
  type SetStateAction,
} from "react";
import { flushSync } from "react-dom";
import type { Roi } from "../../engine-facade/types";
import { useTexts } from "../../texts";
import type { ArrayLattice } from "../array/arrayLattice";
import { readRgba, type RgbaData } from "../intake/readRgba";
import type { GridConfig, GuideLines } from "../model/grid";
import type { CropRect, PreparedImage } from "../model/image";
import type { WorkspaceMode } from "../model/mode";
import { canvasLabelTexts } from "./canvasLabel";
import { screenPoint, type ScreenPoint } from "./coordinates";
import { cursorShape, dragKind, type DragKind } from "./cursorShape";
import { displayGeometry, type DisplayGeometry } from "./displayScale";
import { frameThrottle, type FrameThrottle } from "./frameThrottle";
import { drawGuideLayer } from "./guideLayer";
import { drawImageLayer } from "./imageLayer";
import {
  IDLE,
  transition,
  type CanvasEffect,
  type CanvasEvent,
  type PointerState,
} from "./pointerMachine";
import "./imageCanvas.css";

export interface ImageCanvasProps {
  image: PreparedImage | null;
  rois: readonly Roi[];
  mode: WorkspaceMode;
  selectedRoiId: number | null;
  defaultRadius: number;
  margin: number;
  gridConfig: GridConfig;
  guideLines: GuideLines | null;
  cropRect: CropRect | null;
  /** The found array the ROIs were placed on; its frame is drawn and can be nudged. */
  lattice?: ArrayLattice | null;
  viewZoom: number;
  viewContrast: number;
  viewBrightness: number;
  /** What is drawn for the image when not its own bitmap: a raw scan through its display window. */
  displaySource?: CanvasImageSource;
  /** `previewRotation` − `appliedRotation`: the image layer is shown turned by this, clockwise. */
  previewTurn: number;
  /** Shows a list during a drag without recording an undo step. */
  onRoisShow(rois: readonly Roi[]): void;
  /** Commits a list as one undo step. */
  onRoisCommit(rois: readonly Roi[]): void;
  onSelect(id: number | null): void;
  /** The ROIs picked for a group besides the selected one; drawn highlighted too. */
  pickedRoiIds?: readonly number[];
  /** Shift+click on an ROI: it joins or leaves the picked ROIs. */
  onPickToggle?(id: number): void;
  /** Whole image pixels; the workspace unsets the end and moves to "grid-end". */
  onGridOriginSet(x: number, y: number): void;
  /** Whole image pixels; the workspace clears the guides and returns to "select". */
  onGridEndSet(x: number, y: number): void;
  onGuideLinesChange(guides: GuideLines): void;
  onCropRectChange(rect: CropRect | null): void;
  /** Shows a found array's frame and ROIs during a drag without recording an undo step. */
  onLatticeShow?(lattice: ArrayLattice, rois: readonly Roi[]): void;
  /** Commits a nudged frame with its ROIs as one undo step. */
  onLatticePlace?(lattice: ArrayLattice, rois: readonly Roi[]): void;
  ref?: Ref<ImageCanvasHandle>;
}

export interface ImageCanvasHandle {
  /** The RGBA bytes of the current image at its full size, or null without an image. */
  getRgbaData(): RgbaData | null;
}

/** Room around the layers for the focus outline, which lies 2 px outside the guide layer. */
const STAGE_PADDING_PX = 4;

const NO_GEOMETRY: DisplayGeometry = { scale: 0, width: 0, height: 0 };

export function ImageCanvas(props: ImageCanvasProps) {
  const { image, viewZoom, ref, displaySource } = props;
  const t = useTexts(canvasLabelTexts);
  const containerRef = useRef<HTMLDivElement>(null);
  const imageLayerRef = useRef<HTMLCanvasElement>(null);
  const guideLayerRef = useRef<HTMLCanvasElement>(null);
  const [geometry, setGeometry] = useState<DisplayGeometry>(NO_GEOMETRY);
  const [drag, setDrag] = useState<DragKind | undefined>(undefined);
  const machine = useRef<PointerState>(IDLE);
  const latest = useRef<Latest>({ props, geometry });
  latest.current = { props, geometry };

  useImperativeHandle(
    ref,
    () => ({
      getRgbaData: () => (image ? readRgba(image) : null),
    }),
    [image],
  );

  // The scale follows the image and the zoom only; resizing the window keeps it.
  useLayoutEffect(() => {
    const container = containerRef.current;
    if (!image || !container) return;
    const next = displayGeometry(container.clientWidth - 2 * STAGE_PADDING_PX, image, viewZoom);
    // The same geometry is kept as it is: a new one would scale the image's display copy again.
    setGeometry((shown) =>
      shown.scale === next.scale && shown.width === next.width && shown.height === next.height
        ? shown
        : next,
    );
  }, [image, viewZoom]);

  const scaledImage = useMemo(
    () => (image ? scaledCopy(displaySource ?? image.source, geometry) : null),
    [image, displaySource, geometry],
  );

  useLayoutEffect(() => {
    const layer = imageLayerRef.current;
    const ctx = sizedContext(layer, geometry);
    if (!ctx || !image || !scaledImage) return;
    drawImageLayer(ctx, {
      image: scaledImage,
      imageWidth: image.width,
      imageHeight: image.height,
      scale: geometry.scale,
      width: geometry.width,
      height: geometry.height,
      rois: props.rois,
      selectedRoiId: props.selectedRoiId,
      margin: props.margin,
      cropRect: props.cropRect,
      lattice: props.lattice,
      pickedRoiIds: props.pickedRoiIds,
    });
  }, [
    image,
    scaledImage,
    geometry,
    props.rois,
    props.selectedRoiId,
    props.margin,
    props.cropRect,
    props.lattice,
    props.pickedRoiIds,
  ]);

  const draggedGuide = drag?.guide;
  useLayoutEffect(() => {
    const ctx = sizedContext(guideLayerRef.current, geometry);
    if (!ctx || !image) return;
    drawGuideLayer(ctx, {
      scale: geometry.scale,
      width: geometry.width,
      height: geometry.height,
      gridConfig: props.gridConfig,
      guideLines: props.guideLines,
      draggedGuide,
    });
  }, [image, geometry, props.gridConfig, props.guideLines, draggedGuide]);

  // The sender, the throttled moves and the clean-up that cancels them are made once and kept
  // for the canvas's life. They are made outside this function on purpose: a closure made here
  // shares its scope with every other closure of the same render, which hold that render's
  // image, so a kept one would keep the first image alive after it was replaced.
  const send = useMemo(() => eventSender(latest, machine, setDrag), []);
  // Rendered at once inside the frame callback, so that the frame about to be drawn shows the step.
  const moves = useMemo(() => frameThrottle(moveSender(send)), [send]);
  useEffect(() => cancelling(moves), [moves]);

  // Wheel listeners must not be passive, or the page would scroll while an ROI is resized.
  useEffect(() => {
    const layer = guideLayerRef.current;
    if (!layer) return;
    const onWheel = (event: WheelEvent) => {
      if (send({ type: "wheel", deltaY: event.deltaY })) event.preventDefault();
    };
    layer.addEventListener("wheel", onWheel, { passive: false });
    return () => layer.removeEventListener("wheel", onWheel);
  }, [send, image]);

  if (!image) return null;

  const at = (event: { clientX: number; clientY: number }) => {
    const box = guideLayerRef.current!.getBoundingClientRect();
    return screenPoint(event.clientX - box.left, event.clientY - box.top);
  };
  const endDrag = (type: "release" | "leave") => {
    // The release commits the position it was made at, not the one a frame earlier.
    moves.flush();
    send({ type });
  };
  const cursor = cursorShape(props.mode, drag);
  const filtered = props.viewContrast !== 1 || props.viewBrightness !== 1;
  const size = { width: geometry.width, height: geometry.height };

  return (
    <div
      ref={containerRef}
      className="image-canvas"
      data-zoomed={viewZoom > 1 ? "" : undefined}
      style={{ padding: STAGE_PADDING_PX }}
    >
      <div className="image-canvas-stage" style={size}>
        <canvas
          ref={imageLayerRef}
          className="image-canvas-layer"
          aria-hidden="true"
          style={{
            ...size,
            filter: filtered
              ? `contrast(${props.viewContrast}) brightness(${props.viewBrightness})`
              : undefined,
            transform: props.previewTurn !== 0 ? `rotate(${props.previewTurn}deg)` : undefined,
          }}
        />
        <canvas
          ref={guideLayerRef}
          className="image-canvas-layer image-canvas-guides"
          tabIndex={0}
          role="img"
          aria-label={t.canvasLabel}
          aria-keyshortcuts="ArrowUp ArrowDown ArrowLeft ArrowRight Delete Backspace"
          style={{ ...size, cursor }}
          onPointerDown={(event) => {
            if (event.button !== 0) return;
            event.currentTarget.focus({ preventScroll: true });
            if (
              send({ type: "press", at: at(event), altKey: event.altKey, shiftKey: event.shiftKey })
            )
              event.preventDefault();
          }}
          onPointerMove={(event) => {
            if (machine.current.phase === "idle") return;
            event.preventDefault();
            moves.push(at(event));
          }}
          onPointerUp={() => endDrag("release")}
          onPointerLeave={() => endDrag("leave")}
          onPointerCancel={() => endDrag("leave")}
          onDoubleClick={(event) => {
            if (send({ type: "doubleClick", at: at(event) })) event.preventDefault();
          }}
          onKeyDown={(event) => {
            if (event.key === "Escape") moves.cancel();
            if (send({ type: "key", key: event.key, shiftKey: event.shiftKey }))
              event.preventDefault();
          }}
        />
      </div>
    </div>
  );
}

interface Latest {
  props: ImageCanvasProps;
  geometry: DisplayGeometry;
}

/**
 * Feeds one event to the pointer machine with the latest props and geometry, applies its
 * effects and answers whether the event was handled.
 */
function eventSender(
  latest: RefObject<Latest>,
  machine: RefObject<PointerState>,
  setDrag: Dispatch<SetStateAction<DragKind | undefined>>,
): (event: CanvasEvent) => boolean {
  return (event) => {
    const { props: p, geometry: g } = latest.current;
    const result = transition(
      machine.current,
      {
        rois: p.rois,
        mode: p.mode,
        selectedRoiId: p.selectedRoiId,
        defaultRadius: p.defaultRadius,
        guideLines: p.guideLines,
        cropRect: p.cropRect,
        lattice: p.lattice,
        view: {
          scale: g.scale,
          displayWidth: g.width,
          displayHeight: g.height,
          previewTurn: p.previewTurn,
        },
      },
      event,
    );
    machine.current = result.state;
    result.effects.forEach((effect) => applyEffect(p, effect));
    const next = dragKind(result.state);
    // Only a change of the drag's kind re-renders; each move step does not.
    setDrag((current) =>
      current?.kind === next?.kind && current?.guide === next?.guide ? current : next,
    );
    return result.handled;
  };
}

function moveSender(send: (event: CanvasEvent) => boolean): (at: ScreenPoint) => void {
  return (at) => flushSync(() => send({ type: "move", at }));
}

function cancelling(moves: FrameThrottle<ScreenPoint>): () => void {
  return () => moves.cancel();
}

function applyEffect(props: ImageCanvasProps, effect: CanvasEffect): void {
  switch (effect.type) {
    case "commitRois":
      return props.onRoisCommit(effect.rois);
    case "showRois":
      return props.onRoisShow(effect.rois);
    case "select":
      return props.onSelect(effect.id);
    case "togglePick":
      return props.onPickToggle?.(effect.id);
    case "setGridOrigin":
      return props.onGridOriginSet(effect.x, effect.y);
    case "setGridEnd":
      return props.onGridEndSet(effect.x, effect.y);
    case "setGuideLines":
      return props.onGuideLinesChange(effect.guides);
    case "setCropRect":
      return props.onCropRectChange(effect.rect);
    case "showLattice":
      return props.onLatticeShow?.(effect.lattice, effect.rois);
    case "placeLattice":
      return props.onLatticePlace?.(effect.lattice, effect.rois);
  }
}

/** The layer's 2-D context, cleared; the bitmap is re-allocated only when the size changes. */
function sizedContext(
  layer: HTMLCanvasElement | null,
  geometry: DisplayGeometry,
): CanvasRenderingContext2D | null {
  if (!layer) return null;
  if (layer.width !== geometry.width) layer.width = geometry.width;
  if (layer.height !== geometry.height) layer.height = geometry.height;
  return layer.getContext("2d");
}

/**
 * The image scaled once to the display size, so that each drag step copies display pixels
 * instead of resampling an image of up to 4096 × 4096 pixels.
 */
function scaledCopy(
  source: CanvasImageSource,
  geometry: DisplayGeometry,
): CanvasImageSource | null {
  if (geometry.width === 0 || geometry.height === 0) return null;
  const copy = document.createElement("canvas");
  copy.width = geometry.width;
  copy.height = geometry.height;
  const ctx = copy.getContext("2d");
  if (!ctx) return source;
  ctx.drawImage(source, 0, 0, geometry.width, geometry.height);
  return copy;
}
