// The reports view once an opened page shows it, in either mode.
import type { Session } from '../browser';
import { ShellPage } from '../shellPage';
import { ReportsPage } from '../views/reportsPage';

export interface ReportsApp {
  reports: ReportsPage;
  shell: ShellPage;
}

/** Waits for the data set and the report's summary line. */
export async function reportsOn(app: Session): Promise<ReportsApp> {
  const shell = new ShellPage(app.page);
  await shell.waitLoaded();
  const reports = new ReportsPage(app.page);
  await reports.summary.waitFor();
  return { reports, shell };
}

