// A plot shown in the results area from its SVG text, with buttons that save it as SVG or PNG.
import { experimentTexts, useTexts } from "../texts";
import { offerDownload } from "../services/downloadFile";
import { PNG_MEDIA_TYPE, pngFileBytes, SVG_MEDIA_TYPE, svgFileBytes } from "./plotImage";

export interface PlotFigureProps {
  /** A complete SVG document as the experiment's plot modules write it (all text escaped). */
  svg: string;
  /** The downloaded files' name without extension, e.g. "quorvel-groups-plot". */
  fileStem: string;
}

export function PlotFigure({ svg, fileStem }: PlotFigureProps) {
  const t = useTexts(experimentTexts);
  const downloadPng = async () => {
    try {
      offerDownload(await pngFileBytes(svg), `${fileStem}.png`, PNG_MEDIA_TYPE);
    } catch (error) {
      console.error("The plot could not be drawn as PNG:", error);
    }
  };
  return (
    <figure className="plot-figure">
      {/* The plot modules escape every text they write, so the markup holds nothing but the plot. */}
      <div className="plot-figure-image" dangerouslySetInnerHTML={{ __html: svg }} />
      <figcaption className="plot-figure-actions">
        <button
          type="button"
          className="button"
          onClick={() => offerDownload(svgFileBytes(svg), `${fileStem}.svg`, SVG_MEDIA_TYPE)}
        >
          {t.downloadSvg}
        </button>
        <button type="button" className="button" onClick={() => void downloadPng()}>
          {t.downloadPng}
        </button>
      </figcaption>
    </figure>
  );
}
