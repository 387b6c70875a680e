import { useState } from 'react';
import { clearActivity, recentActivity } from '../model/activity';
import type { mutateDataSet } from '../model/store';
import { showToast } from '../model/toast';
import type { ActivityItem } from '../model/types';

/** The local date and the local time with two-digit hour and minute. */
export function activityTime(ts: number): string {
  const at = new Date(ts);
  return `${at.toLocaleDateString()} ${at.toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' })}`;
}

export function ActivityCard({ activity, mutate }: { activity: readonly ActivityItem[]; mutate: typeof mutateDataSet }) {
  const [confirming, setConfirming] = useState(false);
  const recent = recentActivity(activity, 8);
  return (
    <div className="card pad">
      <div className="sectlabel">Activity log</div>
      <p className="sub">
        A local record of what changed here — private to this file, and only the actions brevlin knows to log. Not an audit trail.
      </p>
      {recent.length === 0 ? (
        <p className="sub">Nothing logged yet.</p>
      ) : (
        <ul className="settings-activity">
          {recent.map((item) => (
            <li key={item.id}>
              <span className="chip dimchip">{item.kind}</span> {item.detail}{' '}
              <span className="sub mono settings-small">{activityTime(item.ts)}</span>
            </li>
          ))}
        </ul>
      )}
      {activity.length > 0 && (
        <div className="settings-buttons">
          {confirming ? (
            <>
              <button
                type="button"
                className="btn sm settings-alert"
                onClick={() => {
                  mutate(clearActivity);
                  setConfirming(false);
                  showToast('Activity log cleared.');
                }}
              >
                Confirm clear
              </button>
              <button type="button" className="btn sm" onClick={() => setConfirming(false)}>
                Cancel
              </button>
            </>
          ) : (
            <button type="button" className="btn sm" onClick={() => setConfirming(true)}>
              Clear log
            </button>
          )}
          <span className="sub mono settings-small">
            {activity.length} {activity.length === 1 ? 'entry' : 'entries'} kept
          </span>
        </div>
      )}
    </div>
  );
}
