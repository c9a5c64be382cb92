// The one owner of the engine in the interface: it starts the engine worker when the workspace
// appears and hands the facade, with the state of its start, to everything below it.
import { createContext, useContext, useEffect, useReducer, type ReactNode } from "react";
import { startEngine } from "./startEngine";
import { ENGINE_NOT_LOADED, engineLoadReducer, type EngineLoad } from "./engineLoad";

const EngineContext = createContext<EngineLoad>(ENGINE_NOT_LOADED);

export function EngineProvider({ children }: { children: ReactNode }) {
  const [engine, dispatch] = useReducer(engineLoadReducer, ENGINE_NOT_LOADED);
  useEffect(() => {
    let shown = true;
    dispatch({ type: "engineLoadStarted" });
    void startEngine().then((result) => {
      if (!shown) return;
      dispatch(
        result.ok
          ? { type: "engineLoaded", engine: result.engine }
          : { type: "engineLoadFailed", reason: result.reason },
      );
    });
    return () => {
      shown = false;
    };
  }, []);
  return <EngineContext.Provider value={engine}>{children}</EngineContext.Provider>;
}

/** The engine of the surrounding provider; not loaded outside one. */
export function useEngine(): EngineLoad {
  return useContext(EngineContext);
}
