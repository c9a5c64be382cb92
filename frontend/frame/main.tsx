import { StrictMode, useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import { loadEngine } from "../engine-facade/loadEngine";

function App() {
  const [engine, setEngine] = useState("…");
  useEffect(() => {
    void loadEngine().then((r) => setEngine(r.ok ? `engine ${r.engine.version()}` : r.reason));
  }, []);
  return (
    <main>
      <h1>Quorvel</h1>
      <p>{engine}</p>
    </main>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
