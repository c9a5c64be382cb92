// A proxy on loopback that forwards nothing: the browsers are told to send every request for
// an address beyond loopback through it, so whatever a browser would have fetched from outside
// (the page's requests and the browser's own, from update checks to telemetry) arrives here
// instead, is written down and refused. A test first sends one request on purpose, to show
// that the engine really uses the proxy, and then expects no other.
import { createServer } from "node:http";

export interface OutsideTrap {
  /** "127.0.0.1:port", for the browsers' proxy settings. */
  address: string;
  /** The targets asked for so far: absolute URLs, or host:port of HTTPS tunnels. */
  requests: string[];
  close(): Promise<void>;
}

export async function startOutsideTrap(): Promise<OutsideTrap> {
  const requests: string[] = [];
  const server = createServer((request, response) => {
    requests.push(request.url ?? "");
    response.writeHead(502, { "content-type": "text/plain" }).end("refused by the test");
  });
  server.on("connect", (request, socket) => {
    requests.push(request.url ?? "");
    socket.end("HTTP/1.1 502 Bad Gateway\r\ncontent-length: 0\r\n\r\n");
  });
  await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
  const address = server.address();
  if (address === null || typeof address === "string") throw new Error("no port");
  return {
    address: `127.0.0.1:${address.port}`,
    requests,
    close: () =>
      new Promise((done) => {
        server.close(() => done());
        server.closeAllConnections();
      }),
  };
}
