// Debian's Chromium, headless, for the page's browser test and its
// screenshots: no network of its own (no background requests, updates or
// sync on a closed network), a fresh profile, and without its sandbox only
// when run as root, where Chromium refuses to start with it.

export function launchHeadlessChromium(puppeteer, executablePath, profileDir) {
  const rootOnly = process.getuid?.() === 0 ? ["--no-sandbox"] : [];
  return puppeteer.launch({
    executablePath,
    headless: true,
    args: [
      ...rootOnly,
      "--headless",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      `--user-data-dir=${profileDir}`,
    ],
  });
}
