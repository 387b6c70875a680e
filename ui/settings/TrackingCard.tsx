import { textOf, type SettingsCardProps } from './cardProps';
import { NumberSetting } from './NumberSetting';
import { SettingsField } from './SettingsField';

export function TrackingCard(props: SettingsCardProps) {
  const { settings, setSetting } = props;
  return (
    <div className="card pad">
      <div className="sectlabel">Tracking</div>
      <NumberSetting {...props} label="Idle detection after (minutes)" name="idleMinutes" />
      <NumberSetting {...props} label="Pomodoro nudge every (minutes, 0 = off)" name="pomodoroMinutes" />
      <NumberSetting {...props} label="Daily goal (hours, 0 = off)" name="dailyGoalHours" />
      <SettingsField
        label="Nudge me at (HH:MM) if nothing tracked"
        value={textOf(settings.remindAt)}
        onChange={(t) => setSetting('remindAt', t)}
      />
      <label className="settings-tick">
        <input
          type="checkbox"
          checked={Boolean(settings.timelineEnabled)}
          onChange={(e) => setSetting('timelineEnabled', e.target.checked)}
        />
        {' Passive timeline — record app titles locally (opt-in, private)'}
      </label>
      {Boolean(settings.timelineEnabled) && (
        <NumberSetting {...props} label="Sample every (seconds, 10-60)" name="timelineIntervalSec" />
      )}
      <p className="sub">Titles stay on disk in ~/Documents/brevlin/timesheet.db, never leave. Review at night, turn blocks into entries.</p>
      <p className="sub">While the timer runs, silence for this long prompts you to keep or trim.</p>
    </div>
  );
}
