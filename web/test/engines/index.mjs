// The browsers the page's checks run in, each behind the same small API (see chromium.mjs for
// what an Engine, a Session and a Page offer). A check is written once against that API and runs
// in every engine; what only one engine can do is asked of engine.can first.
export const engineNames = ['chromium', 'firefox', 'webkit'];

// Starts the named engine: options.env is the environment its browser process runs in.
export async function launchEngine(name, options = {}) {
  if (!engineNames.includes(name)) throw new Error(`no such engine: ${name} (known: ${engineNames})`);
  const { launch } = await import(`./${name}.mjs`);
  return launch({ env: process.env, ...options });
}
